#include "platform/process/command_line.h"

#include "platform/core/cp932.h"

namespace sorvane::platform {

std::size_t commandCharBytes(std::string_view text, std::size_t i) noexcept {
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                   isTrailByte(static_cast<unsigned char>(text[i + 1]))
               ? 2
               : 1;
}

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;    // a word has begun (a quote alone begins one)
    bool inQuotes = false;  // inside a quoted stretch
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!inQuotes && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        inWord = true;
        if (commandCharBytes(text, i) == 2) {
            word.append(text.substr(i, 2));
            i += 2;
        } else if (c == '\\') {
            std::size_t run = 0;
            while (i + run < n && text[i + run] == '\\')
                ++run;
            i += run;
            if (i < n && text[i] == '"') {
                word.append(run / 2, '\\');
                if (run % 2 == 1) {
                    word.push_back('"');
                    ++i;
                }
                // With an even run the quote is handled as any other quote next time round.
            } else {
                word.append(run, '\\');
            }
        } else if (c == '"') {
            if (inQuotes && i + 1 < n && text[i + 1] == '"') {
                word.push_back('"');
                i += 2;
            } else {
                inQuotes = !inQuotes;
                ++i;
            }
        } else {
            word.push_back(static_cast<char>(c));
            ++i;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::string quoteArgument(std::string_view word, bool onlyWhenNeeded) {
    if (onlyWhenNeeded && !word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(word);
    }
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (commandCharBytes(word, i) == 2) {
            // The second byte of a double-byte character is never a backslash or a quote.
            quoted.append(word.substr(i, 2));
            backslashes = 0;
            ++i;
            continue;
        }
        if (byte == '\\') {
            ++backslashes;
        } else if (byte == '"' && backslashes == 0 && i > 0 &&
                   isLeadByte(static_cast<unsigned char>(word[i - 1]))) {
            // A backslash after a lone lead byte would join it as its trail byte: the quote is
            // doubled instead, which inside quotes gives one.
            quoted += '"';
        } else if (byte == '"') {
            quoted.append(backslashes + 1, '\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += static_cast<char>(byte);
    }
    quoted.append(backslashes, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace sorvane::platform
