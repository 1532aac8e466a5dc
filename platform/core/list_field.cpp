/*
 * Escapes tab, newline, carriage return and form feed with a backslash, and turns any other
 * control byte into \x and two upper-case hex digits. Every other byte, double-byte characters
 * included, is copied unchanged.
 */
#include "platform/core/list_field.h"

namespace sorvane::platform {

std::string visibleControlCharacters(std::string_view field) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(field.size());
    for (const char c : field) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (isControlByte(c)) {
                    const auto byte = static_cast<unsigned char>(c);
                    out += "\\x";
                    // High nibble first: byte 0x1B gives "\x1B".
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0F];
                } else {
                    out += c;
                }
                break;
        }
    }
    return out;
}

}  // namespace sorvane::platform
