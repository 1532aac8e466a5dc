#include "platform/editctl/byte_text.h"

#include <algorithm>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

// Byte width of the character starting at byte `i` (a lead byte with a byte after it: 2).
int charWidthAt(std::string_view line, std::size_t i) noexcept {
    return isLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
}

// Display columns the character at byte `i` takes when it starts at display column `column`.
int advanceAt(std::string_view line, std::size_t i, int column, int tabWidth) noexcept {
    if (line[i] == '\t') return tabWidth - column % tabWidth;
    return charWidthAt(line, i);
}

int clampTab(int tabWidth) noexcept {
    return std::max(tabWidth, 1);
}

// Number of UTF-16 units and code page 932 bytes of the character at `index` of `text`.
struct CharSpan {
    int units = 1;
    int bytes = 1;
};

CharSpan charSpanAt(const QString& text, int index) {
    const char16_t c = text.at(index).unicode();
    if (c < 0x80) return {1, 1};
    if (c >= 0xDC80 && c <= 0xDCFF) return {1, 1};  // a stray byte kept as an escape
    if (c >= 0xFF61 && c <= 0xFF9F) return {1, 1};  // half-width katakana
    const int units = QChar::isHighSurrogate(c) && index + 1 < text.size() &&
                              QChar::isLowSurrogate(text.at(index + 1).unicode())
                          ? 2
                          : 1;
    const int bytes = static_cast<int>(fromQStringBestFit(text.mid(index, units)).size());
    return {units, std::max(bytes, 1)};
}

}  // namespace

int charStartColumn(std::string_view line, int byteColumn) noexcept {
    const auto target = static_cast<std::size_t>(std::clamp(byteColumn, 0, static_cast<int>(line.size())));
    std::size_t i = 0;
    while (i < target) {
        const auto next = i + static_cast<std::size_t>(charWidthAt(line, i));
        if (next > target) break;
        i = next;
    }
    return static_cast<int>(i);
}

int displayColumn(std::string_view line, int byteColumn, int tabWidth) noexcept {
    tabWidth = clampTab(tabWidth);
    const auto target = static_cast<std::size_t>(std::clamp(byteColumn, 0, static_cast<int>(line.size())));
    int column = 0;
    std::size_t i = 0;
    while (i < target) {
        const auto next = i + static_cast<std::size_t>(charWidthAt(line, i));
        if (next > target) break;  // inside a character: the column where it starts
        column += advanceAt(line, i, column, tabWidth);
        i = next;
    }
    return column;
}

int tabbedLength(std::string_view line, int tabWidth) noexcept {
    return displayColumn(line, static_cast<int>(line.size()), tabWidth);
}

namespace {

// Calls `rowStart(byte)` for each row after the first.
template <typename F>
void forEachWrap(std::string_view line, int wrapColumns, int tabWidth, F rowStart) {
    if (wrapColumns < 1) return;
    tabWidth = clampTab(tabWidth);
    int column = 0;      // display column within the current row
    int lineColumn = 0;  // display column within the line (tab stops count from the line start)
    for (std::size_t i = 0; i < line.size();) {
        const int advance = advanceAt(line, i, lineColumn, tabWidth);
        if (column > 0 && column + advance > wrapColumns && line[i] != '\t') {
            rowStart(static_cast<int>(i));
            column = 0;
        }
        column += advance;
        lineColumn += advance;
        i += static_cast<std::size_t>(charWidthAt(line, i));
        if (column >= wrapColumns && i < line.size()) {
            rowStart(static_cast<int>(i));
            column = 0;
        }
    }
}

}  // namespace

std::vector<int> rowStarts(std::string_view line, int wrapColumns, int tabWidth) {
    std::vector<int> starts{0};
    forEachWrap(line, wrapColumns, tabWidth, [&](int byte) { starts.push_back(byte); });
    return starts;
}

int rowCountOf(std::string_view line, int wrapColumns, int tabWidth) noexcept {
    int rows = 1;
    forEachWrap(line, wrapColumns, tabWidth, [&](int) { ++rows; });
    return rows;
}

int byteToCharIndex(const QString& text, int byteColumn) {
    int index = 0;
    int bytes = 0;
    while (index < text.size()) {
        const CharSpan span = charSpanAt(text, index);
        if (bytes + span.bytes > byteColumn) break;
        bytes += span.bytes;
        index += span.units;
    }
    return index;
}

int charIndexToByte(const QString& text, int charIndex) {
    int index = 0;
    int bytes = 0;
    while (index < text.size()) {
        const CharSpan span = charSpanAt(text, index);
        if (index + span.units > charIndex) break;
        bytes += span.bytes;
        index += span.units;
    }
    return bytes;
}

}  // namespace sorvane::platform
