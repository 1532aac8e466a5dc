#pragma once
// Splitting a command line into words by the Windows rules.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// Splits a code page 932 command line into its words:
// - blanks and tabs separate words outside double quotes; a double quote starts or ends a
//   quoted stretch, which may hold blanks and may be empty ("" gives an empty word);
// - inside a quoted stretch, "" gives one literal double quote and the stretch goes on;
// - backslashes are literal unless they stand before a double quote: 2n backslashes and a quote
//   give n backslashes and the quote starts or ends a stretch; 2n+1 backslashes and a quote give
//   n backslashes and a literal quote;
// - the second byte of a double-byte character is never a backslash or a quote ("表" ends in
//   0x5C and stays as it is); a lead byte before a byte that is no trail byte (a blank, a quote,
//   the end) stands alone.
std::vector<std::string> splitCommandLine(std::string_view text);

// The bytes of the character at `i` of `text` as splitCommandLine takes one: 2 for a lead byte
// with a trail byte after it, 1 otherwise.
std::size_t commandCharBytes(std::string_view text, std::size_t i) noexcept;

// One word written so that splitCommandLine gives it back whole: in double quotes, a quote
// escaped with a backslash and the backslashes before a quote (and before the closing quote)
// doubled. With `onlyWhenNeeded` a non-empty word without blanks, tabs or quotes stays as it is.
std::string quoteArgument(std::string_view word, bool onlyWhenNeeded = false);

}  // namespace sorvane::platform
