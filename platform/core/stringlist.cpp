/*
 * Implements StringList over a vector of byte strings. Every index-checked member reports a bad
 * index through throwIndexError. IndexOf and Sort compare with the run time's ASCII case folding.
 * Text and SetText convert between the lines and a single text, with SetText splitting through
 * splitLines.
 */
#include "platform/core/stringlist.h"

#include <algorithm>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"

namespace sorvane::platform {

namespace {

[[noreturn]] void throwIndexError(int index) {
    throw ListError(ansi("リストの位置 ") + std::to_string(index) + ansi(" は範囲外です。"),
                    "List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF is one break that consumes both bytes, so "a\r\nb" gives
        // two lines, not an empty one between them.
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Text after the last break becomes a final line; "a\n" gives only ["a"] and "" gives no
    // lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

int StringList::Add(std::string line) {
    lines_.push_back(std::move(line));
    return Count() - 1;
}

void StringList::Insert(int index, std::string line) {
    // Count() itself is accepted here, unlike in Delete and operator[], so inserting there
    // appends.
    if (index < 0 || index > Count()) throwIndexError(index);
    lines_.insert(lines_.begin() + index, std::move(line));
}

void StringList::Delete(int index) {
    if (index < 0 || index >= Count()) throwIndexError(index);
    lines_.erase(lines_.begin() + index);
}

std::string& StringList::operator[](int index) {
    if (index < 0 || index >= Count()) throwIndexError(index);
    return lines_[static_cast<std::size_t>(index)];
}

const std::string& StringList::operator[](int index) const {
    if (index < 0 || index >= Count()) throwIndexError(index);
    return lines_[static_cast<std::size_t>(index)];
}

int StringList::IndexOf(std::string_view line) const noexcept {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (SameText(lines_[i], line)) return static_cast<int>(i);
    }
    return -1;
}

void StringList::Sort() {
    // The sort is stable, so "b", "A", "a" becomes "A", "a", "b": the two equal-but-for-case lines
    // keep their order.
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
}

std::string StringList::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void StringList::SetText(std::string_view text) {
    lines_ = splitLines(text);
}

}  // namespace sorvane::platform
