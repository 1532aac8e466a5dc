#pragma once
// What a code page 932 document's bytes hold, for tests of the text that enters a document: how
// many geta marks (0x81AC), and whether a character of the user-defined area (lead bytes
// 0xF0-0xF9) is among them. Both walk the text character by character (lead-byte rule), so a
// trail byte never counts as the start of one.

#include <cstddef>
#include <string_view>

#include "platform/core/cp932.h"

namespace sorvane::testing {

inline std::size_t getaMarks(std::string_view bytes) {
    std::size_t marks = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!platform::isLeadByte(b) || i + 1 >= bytes.size()) continue;
        if (b == 0x81 && static_cast<unsigned char>(bytes[i + 1]) == 0xAC) ++marks;
        ++i;
    }
    return marks;
}

inline bool holdsUserDefined(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0xF0 && b <= 0xF9) return true;
        if (platform::isLeadByte(b)) ++i;
    }
    return false;
}

}  // namespace sorvane::testing
