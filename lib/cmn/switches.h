#pragma once
// Command-line switches. A switch matches the first argument, argument 0 (the program's own path)
// included, whose first Length(switch) bytes equal the switch when both are upper-cased; its
// value is the rest of that argument, with no separator ("-DirC:/x" gives "C:/x" for "-Dir").
// A missing switch gives empty text; an argument that is exactly the switch gives an empty value
// too, and only FindSwitch tells the two apart.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::lib {

// Over the program's own arguments (platform programArguments()).
std::string FindSwitch(std::string_view switchText);
std::string SwitchValue(std::string_view switchText);

// Over a given argument list (the console tools pass their native argv).
std::string FindSwitch(std::string_view switchText, const std::vector<std::string>& args);
std::string SwitchValue(std::string_view switchText, const std::vector<std::string>& args);

// The forms that pass over arguments beginning with a longer switch of the same program that
// starts with the same letters ("-Ini" beside "-IniExpand", "-Edit" beside "-Editor", "-Url"
// beside "-UrlZip"), so the shorter switch does not take the longer one's argument.
std::string FindSwitchExcept(std::string_view switchText, std::string_view longerSwitch);
std::string SwitchValueExcept(std::string_view switchText, std::string_view longerSwitch);
std::string FindSwitchExcept(std::string_view switchText, std::string_view longerSwitch,
                             const std::vector<std::string>& args);
std::string SwitchValueExcept(std::string_view switchText, std::string_view longerSwitch,
                              const std::vector<std::string>& args);

}  // namespace sorvane::lib
