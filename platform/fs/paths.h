#pragma once
// Paths that come from data written on Windows (list lines, ini values, command lines) may use
// "\" as the delimiter. These helpers pick the spelling to use at the file system.
//
// The converted form turns every "\" that is not the second byte of a double-byte character
// into "/" ("表" and "ソ" end in 0x5C and keep it). When neither spelling exists, the converted
// form is returned: such a path almost always came from Windows, and an error message or a
// later creation then names the intended place.

#include <string>
#include <string_view>

namespace sorvane::platform {

// `path` with each delimiter "\" (not a trail byte) turned into "/".
std::string windowsToPosixPath(std::string_view path);

// An existing file or folder: `path` as given when it exists, else the converted form.
std::string resolveDataPath(std::string_view path);

// A file about to be created: `path` as given when it exists; else the converted form when its
// folder exists; else `path` as given when its folder exists; else the converted form.
// (Checking the converted folder before the given one keeps "sub\new.txt" out of the current
// folder as a name holding "\" when "sub/" exists.)
std::string resolveNewFilePath(std::string_view path);

}  // namespace sorvane::platform
