/*
 * Draws the pixel-exact parts of owner-drawn controls with QPainter rectangle fills and single
 * points, and builds images and regions without a painter where it can. fillRowGradient paints
 * one-pixel rows, each coloured by gradientRowColor; drawEdge makes each of its four styles from
 * two nested calls to the local border helper, with colours that edgeColors reads from a palette.
 * embossedImage, roundedMask and transparentByBottomLeft each return a new image or region from a
 * const input, and signPicture paints a fresh pixmap. No state is kept between calls.
 */
#include "platform/gui/painting.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace sorvane::platform {

QColor gradientRowColor(const QColor& top, const QColor& bottom, int row, int rows) noexcept {
    // Zero or one rows, or a row at or before the first, give the top colour, so the division
    // below never divides by zero.
    if (rows <= 1 || row <= 0) return top;
    if (row >= rows - 1) return bottom;
    // Integer division truncates: red 0 to 255 over 5 rows gives row 2 as 0 + 2 * 255 / 4 = 127.
    // Alpha is not mixed, so the result is opaque.
    const auto mix = [&](int a, int b) { return a + row * (b - a) / (rows - 1); };
    return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                  mix(top.blue(), bottom.blue()));
}

void fillRowGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom) {
    // An empty or negative-height rect paints nothing.
    const int rows = rect.height();
    for (int row = 0; row < rows; ++row)
        painter.fillRect(QRect(rect.left(), rect.top() + row, rect.width(), 1),
                         gradientRowColor(top, bottom, row, rows));
}

EdgeColors edgeColors(const QPalette& palette) {
    // Light fills highlight, Midlight fills light, Dark fills shadow and Shadow fills dark shadow,
    // in the struct's field order.
    return {palette.color(QPalette::Light), palette.color(QPalette::Midlight), palette.color(QPalette::Dark),
            palette.color(QPalette::Shadow)};
}

namespace {
// One border: top and left lines in `topLeft`, bottom and right lines in `bottomRight`.
void border(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    // The bottom and right lines are drawn last, so the top-right and bottom-left corner pixels
    // take bottomRight. r.right() and r.bottom() are the last pixels inside r.
    if (r.width() <= 0 || r.height() <= 0) return;
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}
}  // namespace

void drawEdge(QPainter& painter, const QRect& rect, Edge edge, const EdgeColors& c) {
    const bool outerRaised = edge == Edge::Raised || edge == Edge::Bump;
    const bool innerRaised = edge == Edge::Raised || edge == Edge::Etched;
    // Raised outer: light / dark shadow; sunken outer: shadow / highlight.
    if (outerRaised) {
        border(painter, rect, c.light, c.darkShadow);
    } else {
        border(painter, rect, c.shadow, c.highlight);
    }
    // Raised inner: highlight / shadow; sunken inner: dark shadow / light.
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (innerRaised) {
        border(painter, inner, c.highlight, c.shadow);
    } else {
        border(painter, inner, c.darkShadow, c.light);
    }
}

void drawFocusRect(QPainter& painter, const QRect& rect, const QColor& color) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    painter.save();
    painter.setPen(color);
    // Every other pixel along the border, starting at the top-left corner.
    int step = 0;
    // step counts every visited pixel on all four sides, so the dotting carries on around corners
    // instead of restarting on each side.
    const auto dot = [&](int x, int y) {
        if (step++ % 2 == 0) painter.drawPoint(x, y);
    };
    for (int x = rect.left(); x <= rect.right(); ++x)
        dot(x, rect.top());
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y)
        dot(rect.right(), y);
    for (int x = rect.right() - 1; x >= rect.left(); --x)
        dot(x, rect.bottom());
    // The left side stops before the top row, so the top-left corner, visited first, is not
    // counted twice.
    for (int y = rect.bottom() - 1; y > rect.top(); --y)
        dot(rect.left(), y);
    painter.restore();
}

QImage embossedImage(const QImage& picture, const QColor& highlight, const QColor& shadow) {
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QRgb hi = highlight.rgba();
    const QRgb sh = shadow.rgba();
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            // First pass: every pixel with any alpha stamps highlight one pixel down and right;
            // shape pixels in the last column or row have no such neighbour and are dropped.
            if (qAlpha(src.pixel(x, y)) == 0) continue;
            if (x + 1 < out.width() && y + 1 < out.height()) out.setPixel(x + 1, y + 1, hi);
        }
    }
    // The second pass, after the first, writes shadow over the shape itself, so highlight shows
    // only where the shifted shape leaves the original.
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (qAlpha(src.pixel(x, y)) != 0) out.setPixel(x, y, sh);
    return out;
}

QRegion roundedMask(const QSize& size, int corner) {
    if (size.isEmpty()) return {};
    // corner is the ellipse's full width, so the radius is half: corner 10 gives r 5; odd values
    // round down.
    const int r = std::max(0, corner / 2);
    QRegion region(0, 0, size.width(), size.height());
    if (r == 0) return region;
    // Cut each corner row by row: a row y in 0..r-1 from the edge loses the pixels outside the
    // quarter circle of radius r.
    for (int y = 0; y < r && y < size.height(); ++y) {
        // dy runs from the circle's centre to the middle of row y: for r 5, row 0 has dy 4.5, dx
        // about 2.18, and cut = lround(2.82) = 3 pixels off each end.
        const double dy = r - y - 0.5;
        const double dx = std::sqrt(std::max(0.0, double(r) * r - dy * dy));
        const int cut = std::min(size.width(), static_cast<int>(std::lround(r - dx)));
        if (cut <= 0) continue;
        region -= QRegion(0, y, cut, 1);
        region -= QRegion(size.width() - cut, y, cut, 1);
        // The same cuts mirrored on the bottom rows; on a window lower than 2r they overlap the
        // top cuts, which subtraction allows.
        region -= QRegion(0, size.height() - 1 - y, cut, 1);
        region -= QRegion(size.width() - cut, size.height() - 1 - y, cut, 1);
    }
    return region;
}

QImage transparentByBottomLeft(const QImage& bitmap) {
    if (bitmap.isNull()) return bitmap;
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to full on both sides of the comparison, so pixels match the key by RGB
    // alone; matches become fully transparent.
    const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    return out;
}

QPixmap signPicture(const QString& sign) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // With a one-pixel pen this outline covers pixels 1 to 14, the same area the text below is
    // centred in.
    painter.drawRect(1, 1, 13, 13);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, sign);
    return pixmap;
}

}  // namespace sorvane::platform
