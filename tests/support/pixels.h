#pragma once
// Pixel counts for screenshot tests.

#include <QImage>
#include <QRect>

namespace sorvane::testing {

// Pixels of `image` inside `rect` clearly darker than a light background (text, icons, lines).
inline int inkedPixels(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++count;
    return count;
}

}  // namespace sorvane::testing
