#pragma once
// The editor control's search: a matcher over code page 932 lines, free of widgets.
//
// Option bits (the search dialogs' option word):
//   1   forward (else backward)            2   match case (else ASCII letters fold)
//   4   whole word                          8   full-width and half-width alike
//   128 ignore line breaks between characters of the hit
//   256 ignore blanks and tabs between characters of the hit
// Bits 16, 32 and 64 belong to the caller's replace loop and are ignored here.
//
// Forward finds the first hit starting at or after `from`; backward the last hit that ends at or
// before `from`. Hits never start on the second byte of a double-byte character. The NEC and IBM
// duplicate codes of a character match each other whatever the options (the text keeps its bytes).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

namespace search_option {
inline constexpr unsigned kForward = 1;
inline constexpr unsigned kMatchCase = 2;
inline constexpr unsigned kWholeWord = 4;
inline constexpr unsigned kWidthAlike = 8;
inline constexpr unsigned kIgnoreLineBreaks = 128;
inline constexpr unsigned kIgnoreBlanks = 256;
}  // namespace search_option

// A place in the text: logical line and byte column.
struct TextPos {
    int line = 0;
    int col = 0;
    friend bool operator==(const TextPos&, const TextPos&) = default;
    friend auto operator<=>(const TextPos&, const TextPos&) = default;
};

// A hit from `start` (inclusive) to `end` (exclusive); with bit 128 it may span lines.
struct SearchHit {
    TextPos start;
    TextPos end;
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// Line i (0 <= i < the line count) as bytes. The matcher asks only for the lines it passes over.
using LineSource = std::function<std::string(int line)>;

// An empty pattern (or one that folds to nothing) finds nothing. `from` is clamped to the text.
std::optional<SearchHit> findText(int lineCount, const LineSource& lineAt, std::string_view pattern,
                                  unsigned options, TextPos from);
std::optional<SearchHit> findText(const std::vector<std::string>& lines, std::string_view pattern,
                                  unsigned options, TextPos from);

}  // namespace sorvane::platform
