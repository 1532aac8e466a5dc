#pragma once
// A small namespace for the folder controls' tests:
//   Desktop
//     Computer -> "Root (/)" -> home -> user, .secret (hidden), zeta; usr; desk -> notes
//     Network, Trash (virtual folders), notes (desktop entry, "/desk/notes")

#include "platform/shell/fake_namespace.h"

namespace sorvane::controls::testing {

struct FakeShell {
    FakeShell();

    platform::FakeNamespace space;
    platform::ItemPath computer;
    platform::ItemPath rootVolume;
    platform::ItemPath home;
    platform::ItemPath user;
    platform::ItemPath secret;
    platform::ItemPath usr;
    platform::ItemPath network;
    platform::ItemPath trash;
    platform::ItemPath notes;
};

}  // namespace sorvane::controls::testing
