#pragma once
// Why a file or folder operation failed, in words for the user (code page 932): the system's
// error numbers that file work meets, each in one short Japanese sentence.

#include <string>

namespace sorvane::platform {

// The reason for `error` (an errno value); an unknown number is named with it.
std::string errorReason(int error);

}  // namespace sorvane::platform
