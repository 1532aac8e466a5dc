#pragma once
// The one check a field passes before it is written into a line of a list or an ini file. A
// control character (a byte below 0x20, among them CR, LF and tab, or DEL) would end the line and
// open one of its own, split the field, or hide in it where the user cannot see it: a field
// holding one is not written. No byte of a code page 932 double-byte character is a control
// character (lead bytes are 0x81 and up, trail bytes 0x40 and up but never 0x7F), so the check
// looks at bytes.

#include <string>
#include <string_view>

namespace sorvane::platform {

constexpr bool isControlByte(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

constexpr bool holdsControlCharacter(std::string_view field) noexcept {
    for (const char c : field)
        if (isControlByte(c)) return true;
    return false;
}

// `field` with each control character written visibly, for a message or a trace line: "\t",
// "\n", "\r" and "\f", any other as "\x" and two hexadecimal digits.
std::string visibleControlCharacters(std::string_view field);

}  // namespace sorvane::platform
