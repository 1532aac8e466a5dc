#pragma once
// Where a picture goes in its box, by the picture control's rules:
//   Stretch and Proportional  fit up or down, keeping the ratio;
//   Proportional alone        shrink a picture larger than the box, keeping the ratio;
//   Stretch alone             fill the box;
//   neither                   natural size.
// Center puts the result in the middle of the box, else at its top-left corner. An empty picture
// or box gives an empty rectangle (nothing to divide by).

#include <QRect>
#include <QSize>

namespace sorvane::platform {

struct PictureFit {
    bool stretch = false;
    bool proportional = false;
    bool center = false;
};

QRect fitPictureRect(QSize picture, QSize box, const PictureFit& fit);

}  // namespace sorvane::platform
