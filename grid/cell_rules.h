#pragma once
// The rules of the string column grid that need no widget: how a caption combines with the cell
// text, how a cell is cut into strips and where a line goes in its strip, which pixels the dotted
// focus frame inverts and into what colour, when focus colours apply, and the line access of
// CellLines. TStrColGrid draws with these; tests drive them directly.

#include <QPoint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/colors.h"
#include "platform/gridbase/canvas.h"
#include "platform/gridbase/grid_types.h"

namespace sorvane::grid {

using platform::GridDrawState;
using platform::GridOptions;
using platform::TAlignment;
using platform::TColor;
using platform::TRect;
using platform::TTextLayout;

// How a parameter's Caption and the cell text combine.
enum class TSCGCellCaptionType : std::uint8_t { ctCaption, ctCellText, ctHeader, ctFooter, ctTop, ctBottom };

// The text a cell shows (CR is one carriage return).
std::string composeCellText(TSCGCellCaptionType type, const std::string& caption, const std::string& cell);

// The lines a cell is drawn in: an empty text is one empty line; else the lines of the text
// (CR LF, LF and a lone CR end a line; a final line break opens no line). `lines` is reused.
void splitCellLines(std::string_view text, std::vector<std::string>& lines);

// Strip `index` (from 0) of `lineCount` equal strips over the cell's full width; the last one
// reaches the cell's bottom.
TRect stripRect(const TRect& cell, int lineCount, int index);

// Left edge of a line of `textWidth` pixels in the cell.
int textLeft(TAlignment alignment, const TRect& cell, int textWidth);
// Top edge of a line of `textHeight` pixels in its strip.
int textTop(TTextLayout layout, const TRect& strip, int textHeight);

// The colour a focus-frame dot gives a pixel of colour `color` (0x00BBGGRR): its complement, or
// white or black when the complement is too close to it (near middle grey).
TColor invertPixelColor(TColor color);

// The pixels of the dotted frame of `rect`: every other pixel of the top and bottom edges, and of
// the left and right edges when asked for.
std::vector<QPoint> dottedFramePoints(const TRect& rect, bool leftEdge, bool rightEdge);

// Which sides of a drawn cell get the dotted frame.
struct FrameEdges {
    bool draw = false;  // top and bottom (and the sides below when set)
    bool left = false;
    bool right = false;
};
// Without row select only the focused cell gets all four sides; with row select every cell of the
// current row gets top and bottom, the first column its left side and the last its right side.
FrameEdges focusFrameEdges(bool rowSelect, int col, int row, int currentCol, int currentRow, int firstCol,
                           int lastCol);

// Whether a cell is drawn in focus colours.
bool focusColorsApply(bool gridFocused, bool focusDraw, GridDrawState state, GridOptions options);

// Line `index` of a cell text, "" when the text has fewer lines or the index is negative.
std::string cellLine(std::string_view text, int index);
// The text with line `index` replaced (empty lines added up to it); every line then ends in CR LF.
// A negative index raises the index range error.
std::string withCellLine(std::string_view text, int index, const std::string& value);

}  // namespace sorvane::grid
