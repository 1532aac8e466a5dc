#pragma once
// The drawing surface of the grids, with the class library's canvas rules: a brush, a pen and a
// font that the drawing calls take as they are at the moment of the call; text placed by its
// top-left point; lines that leave out their end point; single pixels read and written.
//
// Brush rules: a clear brush fills nothing and lets text be drawn without a background; giving a
// clear brush a colour makes it solid; hatch brushes draw their lines in the brush colour over
// what is there. Pen rules: a clear pen draws nothing, and a rectangle drawn with it covers one
// pixel less to the right and to the bottom.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/colors.h"

namespace sorvane::platform {

// A rectangle as the class library gives it: Right and Bottom lie just outside.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const noexcept { return Right - Left; }
    int Height() const noexcept { return Bottom - Top; }
    bool IsEmpty() const noexcept { return Right <= Left || Bottom <= Top; }
    QRect toQRect() const noexcept { return QRect(Left, Top, Right - Left, Bottom - Top); }
    static TRect fromQRect(const QRect& r) noexcept {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    friend bool operator==(const TRect&, const TRect&) = default;
};

enum class BrushStyle : std::uint8_t {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class Brush final {
public:
    TColor Color() const noexcept { return color_; }
    // A clear brush that is given a colour becomes solid.
    void SetColor(TColor color) noexcept {
        color_ = color;
        if (style_ == BrushStyle::bsClear) style_ = BrushStyle::bsSolid;
    }
    BrushStyle Style() const noexcept { return style_; }
    void SetStyle(BrushStyle style) noexcept { style_ = style; }
    friend bool operator==(const Brush&, const Brush&) = default;

private:
    TColor color_ = clWhite;
    BrushStyle style_ = BrushStyle::bsSolid;
};

enum class PenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
// How the pen combines with what is there: copy, invert the destination, or exclusive or.
enum class PenMode : std::uint8_t { pmCopy, pmNot, pmXor };

struct Pen {
    TColor Color = clBlack;
    int Width = 1;
    PenStyle Style = PenStyle::psSolid;
    PenMode Mode = PenMode::pmCopy;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// A font with its colour (the class library keeps the colour in the font).
struct Font {
    QFont Face;
    TColor Color = clWindowText;
    friend bool operator==(const Font&, const Font&) = default;
};

// The face name of a font as the programs see it (code page 932).
std::string fontFaceName(const Font& font);
// Its size in points (a pixel size is converted at the screen's logical resolution).
int fontPointSize(const Font& font);

// Brush, pen and font together, saved and put back around a drawing hook.
struct CanvasState {
    Brush brush;
    Pen pen;
    Font font;
};

class Canvas final {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws into `image` (kept by the caller, RGB32) until end(); system colours come from `palette`.
    void begin(QImage* image, const QPalette& palette);
    void end();
    bool isActive() const noexcept { return image_ != nullptr; }
    // The target while drawing, else nullptr.
    const QImage* image() const noexcept { return image_; }

    Brush brush;
    Pen pen;
    Font font;

    CanvasState state() const { return {brush, pen, font}; }
    void setState(const CanvasState& state);

    // The Qt colour of a class-library colour on this canvas.
    QColor qcolor(TColor color) const;

    // Fills `r` with the brush.
    void FillRect(const TRect& r);
    // Outline with the pen, inside with the brush (see the pen rules above).
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void MoveTo(int x, int y) noexcept { penPos_ = {x, y}; }
    // A line from the pen position to (x, y) without the end point; the end becomes the position.
    void LineTo(int x, int y);
    QPoint PenPos() const noexcept { return penPos_; }

    // Text (code page 932) with its top-left corner at (x, y); a solid brush paints the background.
    void TextOut(int x, int y, std::string_view text);
    // The same, clipped to `clip`; a solid brush paints all of `clip` first.
    void TextRect(const TRect& clip, int x, int y, std::string_view text);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    // Word-wrapped text inside `r` (left and top aligned), clipped to it.
    void DrawTextWrapped(const TRect& r, std::string_view text);

    // Pixels as class-library colours (0x00BBGGRR); outside the image reads -1 and writes nothing.
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

private:
    QPainter& painter();
    void endPainter();
    void applyPen(QPainter& p) const;
    void fillWithBrush(QPainter& p, const QRect& r) const;

    QImage* image_ = nullptr;
    QPalette palette_;
    std::optional<QPainter> painter_;
    QPoint penPos_;
};

}  // namespace sorvane::platform
