#pragma once
// Cindor: lists every file below a folder whose name holds a given text, optionally with its size and
// time stamp and with the matching folders, down to a given depth.
//
//   Cindor name [-D] [-T] [-L<n> | -Level<n>] [folder]

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "programs/utilities/common/text_out.h"

namespace sorvane::cindor {

inline constexpr int kDefaultLimit = 256;

// The text compared with every name, ASCII letters upper-cased on both sides (no wildcards).
// Names are UTF-8 or other bytes of the system: no byte of a multi-byte UTF-8 character is ASCII,
// so a match never starts inside a character.
class NameMatcher final {
public:
    explicit NameMatcher(std::string_view text);
    bool matches(std::string_view name) const noexcept;

private:
    std::string upper_;
};

// `sizeText`: the size with grouped digits, right-aligned in 15 characters.
std::string sizeText(std::int64_t size);

// The whole run over the arguments as given (argument 0 the program's own path). Returns the exit
// code: 0 after the listing and after the usage lines, 1 for a wrong folder, a folder below it that
// could not be read (reported on standard error; everything else is still listed), or output that
// could not be written. A depth that is not a whole number is reported and taken as the default.
// Helper threads read folders ahead: `threads` readers in all (0: one per processor this process may
// use, at most 8); the lines are the same whatever the number.
int run(const std::vector<std::string>& args, utilities::Console& console, int threads = 0);

}  // namespace sorvane::cindor
