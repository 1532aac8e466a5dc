/*
 * Draws into a caller's QImage through a QPainter that is made on the first drawing call and ended
 * before any single pixel is read or written, so the painter and direct pixel access never run at
 * once. Each call reads brush, pen and font as they stand then. Calls that apply a pen mode put
 * the composition mode back to source-over when they finish, and every brush fill sets it first,
 * so an exclusive-or line never leaks into later fills or text.
 */
#include "platform/gridbase/canvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTextOption>
#include <algorithm>
#include <cstdlib>

#include "platform/app/screens.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

Qt::BrushStyle qtBrushStyle(BrushStyle style) {
    switch (style) {
        case BrushStyle::bsSolid:
            return Qt::SolidPattern;
        case BrushStyle::bsClear:
            return Qt::NoBrush;
        case BrushStyle::bsHorizontal:
            return Qt::HorPattern;
        case BrushStyle::bsVertical:
            return Qt::VerPattern;
        case BrushStyle::bsFDiagonal:
            return Qt::FDiagPattern;
        case BrushStyle::bsBDiagonal:
            return Qt::BDiagPattern;
        case BrushStyle::bsCross:
            return Qt::CrossPattern;
        case BrushStyle::bsDiagCross:
            return Qt::DiagCrossPattern;
    }
    // Reached only for a value outside the enumeration.
    return Qt::SolidPattern;
}

Qt::PenStyle qtPenStyle(PenStyle style) {
    switch (style) {
        case PenStyle::psSolid:
            return Qt::SolidLine;
        case PenStyle::psDash:
            return Qt::DashLine;
        case PenStyle::psDot:
            return Qt::DotLine;
        case PenStyle::psDashDot:
            return Qt::DashDotLine;
        case PenStyle::psDashDotDot:
            return Qt::DashDotDotLine;
        case PenStyle::psClear:
            return Qt::NoPen;
    }
    return Qt::SolidLine;
}

int sign(int v) noexcept {
    return (v > 0) - (v < 0);
}

}  // namespace

std::string fontFaceName(const Font& font) {
    return fromQString(font.Face.family());
}

// A pixel size is converted and rounded to the nearest point: 13 pixels at 96 ppi gives (936 + 48)
// / 96 = 10. Without a usable resolution the pixel count is returned as is; 0 when the font has
// neither size.
int fontPointSize(const Font& font) {
    if (font.Face.pointSize() > 0) return font.Face.pointSize();
    const int pixels = font.Face.pixelSize();
    if (pixels <= 0) return 0;
    const int ppi = screens().logicalPpiY();
    return ppi > 0 ? (pixels * 72 + ppi / 2) / ppi : pixels;
}

Canvas::~Canvas() {
    end();
}

void Canvas::begin(QImage* image, const QPalette& palette) {
    // Ends any painter on the previous image before the target changes.
    end();
    image_ = image;
    palette_ = palette;
}

void Canvas::end() {
    endPainter();
    image_ = nullptr;
}

void Canvas::setState(const CanvasState& state) {
    brush = state.brush;
    pen = state.pen;
    font = state.font;
}

// A colour the palette cannot resolve draws as black rather than invalid.
QColor Canvas::qcolor(TColor color) const {
    QColor c = toQColor(color, palette_);
    return c.isValid() ? c : QColor(Qt::black);
}

// Callers check image_ first; the painter is bound to it. Shape antialiasing stays off so fills
// and lines land on whole pixels.
QPainter& Canvas::painter() {
    if (!painter_) {
        painter_.emplace(image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *painter_;
}

// Called before direct pixel access; the next drawing call makes a fresh painter.
void Canvas::endPainter() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void Canvas::applyPen(QPainter& p) const {
    if (pen.Style == PenStyle::psClear) {
        p.setPen(Qt::NoPen);
        return;
    }
    QPen qpen(qcolor(pen.Color));
    // Widths 0 and 1 both become Qt's one-pixel cosmetic width.
    qpen.setWidth(pen.Width <= 1 ? 0 : pen.Width);  // 0: one pixel, like a cosmetic pen
    qpen.setStyle(qtPenStyle(pen.Style));
    qpen.setCapStyle(Qt::FlatCap);
    p.setPen(qpen);
    switch (pen.Mode) {
        case PenMode::pmCopy:
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        case PenMode::pmNot:
            p.setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        case PenMode::pmXor:
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
    }
}

void Canvas::fillWithBrush(QPainter& p, const QRect& r) const {
    if (brush.Style() == BrushStyle::bsClear || r.isEmpty()) return;
    // Set here so a fill never inherits the invert or exclusive-or mode of an earlier pen.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillRect(r, QBrush(qcolor(brush.Color()), qtBrushStyle(brush.Style())));
}

void Canvas::FillRect(const TRect& r) {
    if (!image_) return;
    fillWithBrush(painter(), r.toQRect());
}

void Canvas::Rectangle(int left, int top, int right, int bottom) {
    if (!image_ || right <= left || bottom <= top) return;
    QPainter& p = painter();
    if (pen.Style == PenStyle::psClear) {
        // With a clear pen, (0, 0, 10, 10) fills only 9 by 9 pixels.
        fillWithBrush(p, QRect(left, top, right - left - 1, bottom - top - 1));
        return;
    }
    fillWithBrush(p, QRect(left, top, right - left, bottom - top));
    applyPen(p);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline of a QRect covers its width plus one, so the rectangle one pixel smaller
    // puts the outline on columns left through right - 1, over the full-size fill.
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::LineTo(int x, int y) {
    const QPoint from = penPos_;
    // The position moves even when nothing is drawn: no image, a clear pen or a zero-length line.
    penPos_ = {x, y};
    if (!image_ || pen.Style == PenStyle::psClear || from == penPos_) return;
    QPainter& p = painter();
    applyPen(p);
    const QColor color = qcolor(pen.Color);
    const int width = std::max(pen.Width, 1);
    const int dx = std::abs(x - from.x());
    // Kept negative for the error form of the stepping loop below.
    const int dy = -std::abs(y - from.y());
    const int sx = sign(x - from.x());
    const int sy = sign(y - from.y());
    const bool dotted = pen.Style == PenStyle::psDot;
    // Dotted lines always take the stepping path so every other pixel can be skipped.
    if (!dotted && (dx == 0 || dy == 0)) {
        // Straight lines in one rectangle, the end point left out.
        const int x0 = std::min(from.x(), x - sx);
        const int y0 = std::min(from.y(), y - sy);
        const int w = dx == 0 ? width : dx;
        const int h = dy == 0 ? width : -dy;
        // The thickness is centred across the line: width 3 starts one pixel before the line's
        // coordinate.
        p.fillRect(QRect(dx == 0 ? x0 - (width - 1) / 2 : x0, dy == 0 ? y0 - (width - 1) / 2 : y0, w, h),
                   color);
    } else {
        // Bresenham's steps, the end point left out.
        int cx = from.x();
        int cy = from.y();
        int err = dx + dy;
        for (int step = 0; cx != x || cy != y; ++step) {
            if (!dotted || step % 2 == 0) p.fillRect(QRect(cx, cy, width, width), color);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                cx += sx;
            }
            if (e2 <= dx) {
                err += dx;
                cy += sy;
            }
        }
    }
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::TextOut(int x, int y, std::string_view text) {
    if (!image_) return;
    QPainter& p = painter();
    const QString s = toQString(text);
    p.setFont(font.Face);
    const QFontMetrics metrics(font.Face);
    // The background covers the text's advance and line height; with a clear brush nothing is
    // filled.
    fillWithBrush(p, QRect(x, y, metrics.horizontalAdvance(s), metrics.height()));
    p.setPen(qcolor(font.Color));
    // Qt places text by its baseline, so the ascent is added to make y the top.
    p.drawText(x, y + metrics.ascent(), s);
}

void Canvas::TextRect(const TRect& clip, int x, int y, std::string_view text) {
    if (!image_) return;
    QPainter& p = painter();
    const QRect qclip = clip.toQRect();
    // The whole clip is filled even when the text is empty.
    fillWithBrush(p, qclip);
    if (qclip.isEmpty() || text.empty()) return;
    // Save and restore keep the clip and font to this call.
    p.save();
    p.setClipRect(qclip);
    p.setFont(font.Face);
    p.setPen(qcolor(font.Color));
    const QFontMetrics metrics(font.Face);
    p.drawText(x, y + metrics.ascent(), toQString(text));
    p.restore();
}

int Canvas::TextWidth(std::string_view text) const {
    return QFontMetrics(font.Face).horizontalAdvance(toQString(text));
}

// Only the font's line height counts, whatever the text.
int Canvas::TextHeight(std::string_view) const {
    return QFontMetrics(font.Face).height();
}

void Canvas::DrawTextWrapped(const TRect& r, std::string_view text) {
    // Nothing is filled behind wrapped text; the brush is not used here.
    if (!image_ || r.IsEmpty()) return;
    QPainter& p = painter();
    p.save();
    p.setClipRect(r.toQRect());
    p.setFont(font.Face);
    p.setPen(qcolor(font.Color));
    p.drawText(r.toQRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, toQString(text));
    p.restore();
}

TColor Canvas::Pixel(int x, int y) {
    if (!image_ || !image_->rect().contains(x, y)) return -1;
    // The painter is ended so the image is not accessed directly while a painter is active on it.
    endPainter();
    return fromQColor(QColor::fromRgb(image_->pixel(x, y)));
}

void Canvas::SetPixel(int x, int y, TColor color) {
    if (!image_ || !image_->rect().contains(x, y)) return;
    endPainter();
    // The colour goes through qcolor, so system colours resolve from the palette.
    image_->setPixel(x, y, qcolor(color).rgb());
}

}  // namespace sorvane::platform
