#pragma once
// Arguments of the console tools, kept as the bytes the system gave. The platform's path and number
// routines work on code page 932 text; the name conversion is lossless both ways, so an argument
// goes through them and comes back unchanged.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::utilities {

// The arguments as given, argument 0 (the program's own path) first.
std::vector<std::string> argumentsOf(int argc, char** argv);

// Absolute path against the current folder, "." and ".." removed, links not resolved.
// "" gives the current folder.
std::string fullPath(std::string_view path);

// A folder of that name exists (links followed).
bool folderExists(std::string_view path) noexcept;

// A whole number as the run time read it; throws ConversionError ("'x' is not a valid integer value").
int toNumber(std::string_view text);

}  // namespace sorvane::utilities
