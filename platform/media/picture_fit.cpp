/*
 * Computes the rectangle that a picture is drawn into inside its box, scaling it by the fit flags
 * and then placing it at the top-left corner or in the middle.
 */
#include "platform/media/picture_fit.h"

namespace sorvane::platform {

QRect fitPictureRect(QSize picture, QSize box, const PictureFit& fit) {
    int w = picture.width();
    int h = picture.height();
    const int cw = box.width();
    const int ch = box.height();
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return {};

    if (fit.stretch || (fit.proportional && (w > cw || h > ch))) {
        if (fit.proportional) {
            const double aspect = double(w) / double(h);
            // The longer side fills the box and the other follows from the ratio, truncated; if
            // that side overflows, it is bound instead. A square takes the else branch. For
            // example, 400x200 into 100x100 gives aspect 2, so w is 100 and h is 50.
            if (w > h) {
                w = cw;
                h = static_cast<int>(cw / aspect);
                if (h > ch) {
                    h = ch;
                    w = static_cast<int>(ch * aspect);
                }
            } else {
                h = ch;
                w = static_cast<int>(ch * aspect);
                if (w > cw) {
                    w = cw;
                    h = static_cast<int>(cw / aspect);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect rect(0, 0, w, h);
    // With neither flag, a picture larger than the box gets a negative offset and overflows
    // equally on both sides.
    if (fit.center) rect.translate((cw - w) / 2, (ch - h) / 2);
    return rect;
}

}  // namespace sorvane::platform
