#pragma once
// Drawing helpers of the owner-drawn controls: per-row gradient, 3-D edges, focus rectangle,
// embossed disabled picture, rounded window mask and transparent bitmaps. The geometry is pure
// where it can be, so tests check pixels of a QImage.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRegion>

class QPainter;

namespace sorvane::platform {

// Colour of row `row` of a gradient of `rows` rows from `top` (row 0) to `bottom` (last row),
// each channel interpolated as row * (bottom - top) div (rows - 1).
QColor gradientRowColor(const QColor& top, const QColor& bottom, int row, int rows) noexcept;
// Fills `rect` row by row with that gradient.
void fillRowGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom);

// The four colours of 3-D edges: highlight (white), light, shadow, dark shadow.
struct EdgeColors {
    QColor highlight;
    QColor light;
    QColor shadow;
    QColor darkShadow;
};
EdgeColors edgeColors(const QPalette& palette);

enum class Edge { Raised, Sunken, Bump, Etched };
// Two one-pixel borders inside `rect` (outer and inner), each top-left and bottom-right pair:
// raised = raised outer + raised inner, sunken = both sunken, bump = raised outer + sunken inner,
// etched = sunken outer + raised inner.
void drawEdge(QPainter& painter, const QRect& rect, Edge edge, const EdgeColors& colors);

// The dotted focus rectangle: every other pixel of the border of `rect`.
void drawFocusRect(QPainter& painter, const QRect& rect, const QColor& color);

// The disabled look of a picture: the shape (pixels not fully transparent) in `highlight` one pixel
// down and right, the shape again in `shadow` on top. Same size as the picture.
QImage embossedImage(const QImage& picture, const QColor& highlight, const QColor& shadow);

// Window region of `size` with rounded corners of `corner` pixels (ellipse width and height).
QRegion roundedMask(const QSize& size, int corner = 10);

// The bitmap with every pixel of the colour of its bottom-left pixel made transparent.
QImage transparentByBottomLeft(const QImage& bitmap);

// A 16 x 16 picture of a box with a sign in it ("+", "-", "2"...): the tree commands' pictures,
// drawn so that no picture file is needed.
QPixmap signPicture(const QString& sign);

}  // namespace sorvane::platform
