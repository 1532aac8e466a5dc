#pragma once
// The places of a system namespace inside a scratch folder, for tests that show real folders.

#include <string>

#include "platform/shell/system_namespace.h"

namespace sorvane::testing {

// `root` (no "/" at its end) as the home folder, its "desk" as the desktop and its "trash" as the
// trash folder, the mount table read from `mountInfoPath`.
inline platform::SystemNamespace::Places scratchPlaces(const std::string& root,
                                                       const std::string& mountInfoPath) {
    platform::SystemNamespace::Places places;
    places.desktopFolder = root + "/desk";
    places.homeFolder = root;
    places.trashFolder = root + "/trash";
    places.mountInfoPath = mountInfoPath;
    return places;
}

}  // namespace sorvane::testing
