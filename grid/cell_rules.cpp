/*
 * Pure helpers behind the grid's cell drawing. They merge a parameter's caption with the cell
 * text, cut the result into lines and equal-height strips, and place each line by alignment and
 * layout. They also pick the dots and colours of the dotted focus frame and read or replace single
 * lines of a cell text. Nothing here keeps state, so each result depends only on the arguments and
 * callers may use the helpers in any order.
 */
#include "grid/cell_rules.h"

#include <cstdlib>

#include "grid/grid_errors.h"
#include "platform/core/stringlist.h"

namespace sorvane::grid {

std::string composeCellText(TSCGCellCaptionType type, const std::string& caption, const std::string& cell) {
    switch (type) {
        case TSCGCellCaptionType::ctCaption:
            return caption.empty() ? cell : caption;
        case TSCGCellCaptionType::ctCellText:
            return cell.empty() ? caption : cell;
        case TSCGCellCaptionType::ctHeader:
            return caption + cell;
        case TSCGCellCaptionType::ctFooter:
            return cell + caption;
        case TSCGCellCaptionType::ctTop:
            // With an empty cell the extra CR keeps a second, empty line: "cap\r\r" splits into
            // "cap" and "", so the caption still gets only the top strip rather than the whole
            // cell.
            return caption + "\r" + cell + (cell.empty() ? "\r" : "");
        case TSCGCellCaptionType::ctBottom:
            return cell + "\r" + caption;
    }
    // Reached only for a value outside the six listed cases; the cell text is then shown
    // unchanged.
    return cell;
}

void splitCellLines(std::string_view text, std::vector<std::string>& lines) {
    lines.clear();
    std::size_t start = 0;
    const std::size_t size = text.size();
    while (start < size) {
        std::size_t end = start;
        while (end < size && text[end] != '\r' && text[end] != '\n')
            ++end;
        lines.emplace_back(text.substr(start, end - start));
        // A CR directly followed by LF counts as one break, so "a\r\nb" gives two lines rather
        // than three with an empty one between them.
        if (end < size && text[end] == '\r' && end + 1 < size && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    if (lines.empty()) lines.emplace_back();
}

TRect stripRect(const TRect& cell, int lineCount, int index) {
    // A zero or negative count is treated as one strip, which also keeps the division below from
    // dividing by zero.
    if (lineCount < 1) lineCount = 1;
    // Integer division: a 50-pixel cell with 3 lines gives h = 16 and strips 0–16, 16–32 and
    // 32–50, the last one taking the remainder.
    const int h = cell.Height() / lineCount;
    TRect strip = cell;
    strip.Top = cell.Top + index * h;
    strip.Bottom = index == lineCount - 1 ? cell.Bottom : cell.Top + (index + 1) * h;
    return strip;
}

int textLeft(TAlignment alignment, const TRect& cell, int textWidth) {
    switch (alignment) {
        case TAlignment::taLeftJustify:
            return cell.Left + 2;
        case TAlignment::taRightJustify:
            return cell.Right - textWidth - 2;
        case TAlignment::taCenter:
            return cell.Left + (cell.Width() - textWidth) / 2;
    }
    return cell.Left + 2;
}

int textTop(TTextLayout layout, const TRect& strip, int textHeight) {
    switch (layout) {
        case TTextLayout::tlTop:
            return strip.Top + 2;
        case TTextLayout::tlCenter:
            return strip.Top + (strip.Height() - textHeight) / 2 + 1;
        case TTextLayout::tlBottom:
            return strip.Bottom - textHeight - 1;
    }
    return strip.Top + 2;
}

TColor invertPixelColor(TColor color) {
    const auto c = static_cast<std::uint32_t>(color) & 0xFFFFFFu;
    std::uint32_t candidate = ~c & 0xFFFFFFu;
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        distance +=
            std::abs(static_cast<int>((c >> shift) & 0xFFu) - static_cast<int>((candidate >> shift) & 0xFFu));
    }
    // Near middle grey the complement is almost the same colour: 0x808080 gives 0x7F7F7F, a summed
    // channel distance of 3, so the dot becomes white instead; colours whose packed value is above
    // 0xC0C0C0 become black.
    if (distance < 24) candidate = c <= 0xC0C0C0u ? 0xFFFFFFu : 0x000000u;
    return static_cast<TColor>(candidate);
}

std::vector<QPoint> dottedFramePoints(const TRect& rect, bool leftEdge, bool rightEdge) {
    std::vector<QPoint> points;
    const int right = rect.Right - 1;
    const int bottom = rect.Bottom - 1;
    if (right < rect.Left || bottom < rect.Top) return points;
    // Dots sit at even offsets from Left: with Left 0 and Right 5 the last pixel is 4, giving x =
    // 0, 2, 4; a one-pixel-high rect gets only its top row.
    for (int k = 0; k <= (right - rect.Left) / 2; ++k) {
        points.emplace_back(rect.Left + 2 * k, rect.Top);
        if (bottom != rect.Top) points.emplace_back(rect.Left + 2 * k, bottom);
    }
    // Side dots start at Top + 2 and stop above the bottom row, leaving the corner rows to the
    // horizontal edges.
    for (int j = 1; j <= (bottom - rect.Top - 1) / 2; ++j) {
        if (leftEdge) points.emplace_back(rect.Left, rect.Top + 2 * j);
        if (rightEdge) points.emplace_back(right, rect.Top + 2 * j);
    }
    return points;
}

FrameEdges focusFrameEdges(bool rowSelect, int col, int row, int currentCol, int currentRow, int firstCol,
                           int lastCol) {
    if (!rowSelect) {
        const bool focused = col == currentCol && row == currentRow;
        return {focused, focused, focused};
    }
    if (row != currentRow) return {};
    return {true, col == firstCol, col == lastCol};
}

bool focusColorsApply(bool gridFocused, bool focusDraw, GridDrawState state, GridOptions options) {
    if (!gridFocused && !focusDraw) return false;
    // Unselected cells never take focus colours; a selected cell does unless it is the focused one
    // with neither goDrawFocusSelected nor goRowSelect set.
    if (!state.testFlag(platform::gdSelected)) return false;
    return options.testFlag(platform::goDrawFocusSelected) || !state.testFlag(platform::gdFocused) ||
           options.testFlag(platform::goRowSelect);
}

std::string cellLine(std::string_view text, int index) {
    if (index < 0) return {};
    const std::vector<std::string> lines = platform::splitLines(text);
    return index < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(index)] : std::string();
}

std::string withCellLine(std::string_view text, int index, const std::string& value) {
    if (index < 0) throw GridRangeError(texts::indexOutOfRange());
    platform::StringList lines;
    lines.SetText(text);
    // Pads the list with empty lines so the index exists before it is overwritten.
    while (lines.Count() <= index)
        lines.Add({});
    lines[index] = value;
    return lines.Text();
}

}  // namespace sorvane::grid
