#pragma once
// Volume names, the trailing delimiter and file times, as the folder controls use them.

#include <ctime>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"

namespace sorvane::controls {

// The name of the volume holding `rootPath` (code page 932): its label, else the last part of its
// mount point, lower-cased with the first byte made upper case when it is a letter a to z; empty
// when no mounted volume holds the path. Never blocks on a network mount and shows no box.
std::string GetVolumeName(std::string_view rootPath);
// The same rule on a given label (for the notices of arriving volumes).
std::string VolumeNameFromLabel(std::string_view label);

// `path` when its last character (double-byte aware) is the delimiter "/", else path + "/".
std::string AddBackSlash(std::string_view path);

// A file time as local date and time; the zero date-time when the time is absent (both parts 0).
platform::DateTime FileTimeToLocalDateTime(std::time_t seconds, long nanoseconds = 0) noexcept;

}  // namespace sorvane::controls
