/*
 * Finds command-line switches by case-insensitive prefix. findArgument returns the first argument
 * that matches, skipping any that also match the longer switch. The public forms return either
 * that whole argument or the text after the switch. The overloads without a list search the
 * program's own arguments.
 */
#include "lib/cmn/switches.h"

#include "platform/core/pascal.h"
#include "platform/fs/program.h"

namespace sorvane::lib {

namespace {

// True when `arg` begins with `prefix`, ASCII letters compared without case.
bool startsWithText(std::string_view arg, std::string_view prefix) {
    // A prefix longer than the argument never matches, so "-In" is not taken as "-Ini".
    return arg.size() >= prefix.size() && platform::SameText(arg.substr(0, prefix.size()), prefix);
}

// The first matching argument, or nullptr. An empty `longer` skips nothing.
const std::string* findArgument(std::string_view switchText, std::string_view longer,
                                const std::vector<std::string>& args) {
    for (const auto& arg : args) {
        if (!startsWithText(arg, switchText)) continue;
        // An argument matching both switches is passed over and the search goes on. With "-Ini"
        // and "-IniExpand", the arguments {"-IniExpandA", "-Inib.ini"} yield "-Inib.ini".
        if (!longer.empty() && startsWithText(arg, longer)) continue;
        return &arg;
    }
    return nullptr;
}

std::string valueOf(const std::string* arg, std::string_view switchText) {
    // The value keeps its own case and everything after the switch: "-iniC:/A.ini" for "-Ini"
    // gives "C:/A.ini". A null argument gives empty text.
    return arg ? arg->substr(switchText.size()) : std::string();
}

}  // namespace

std::string FindSwitch(std::string_view switchText, const std::vector<std::string>& args) {
    // An empty longer switch disables the skip, so this returns the first prefix match.
    const std::string* arg = findArgument(switchText, {}, args);
    return arg ? *arg : std::string();
}

std::string SwitchValue(std::string_view switchText, const std::vector<std::string>& args) {
    return valueOf(findArgument(switchText, {}, args), switchText);
}

std::string FindSwitchExcept(std::string_view switchText, std::string_view longerSwitch,
                             const std::vector<std::string>& args) {
    const std::string* arg = findArgument(switchText, longerSwitch, args);
    return arg ? *arg : std::string();
}

std::string SwitchValueExcept(std::string_view switchText, std::string_view longerSwitch,
                              const std::vector<std::string>& args) {
    return valueOf(findArgument(switchText, longerSwitch, args), switchText);
}

// Reads the program's arguments again on each call; no result is cached here.
std::string FindSwitch(std::string_view switchText) {
    return FindSwitch(switchText, platform::programArguments());
}

std::string SwitchValue(std::string_view switchText) {
    return SwitchValue(switchText, platform::programArguments());
}

std::string FindSwitchExcept(std::string_view switchText, std::string_view longerSwitch) {
    return FindSwitchExcept(switchText, longerSwitch, platform::programArguments());
}

std::string SwitchValueExcept(std::string_view switchText, std::string_view longerSwitch) {
    return SwitchValueExcept(switchText, longerSwitch, platform::programArguments());
}

}  // namespace sorvane::lib
