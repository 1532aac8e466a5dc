#pragma once
// The picture control: shows a Picture in its client area by the fit rules (picture_fit.h),
// plays an animated GIF while shown, and reports clicks and double-clicks.
// Transparent leaves the background to the parent; a bitmap then loses the colour of its
// bottom-left pixel, as the class library's transparent bitmaps did.

#include <QImage>
#include <QWidget>

#include "platform/media/picture.h"
#include "platform/media/picture_fit.h"

namespace sorvane::platform {

class PictureView final : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);
    ~PictureView() override;

    // Takes the picture; an animation starts at once (and stops when another picture comes).
    void setPicture(Picture picture);
    const Picture& picture() const noexcept { return picture_; }
    void clear() { setPicture(Picture()); }

    bool Stretch() const noexcept { return fit_.stretch; }
    void SetStretch(bool on);
    bool Proportional() const noexcept { return fit_.proportional; }
    void SetProportional(bool on);
    bool Center() const noexcept { return fit_.center; }
    void SetCenter(bool on);
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool on);

    // Where the picture is drawn now, in widget coordinates (empty for an empty picture).
    QRect destRect() const;
    // The frame drawn now (the still picture or the animation's current frame), as drawn: with
    // the transparent colour taken out where that applies.
    QImage currentFrame() const;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateBackground();

    Picture picture_;
    PictureFit fit_;
    bool transparent_ = false;
};

// A bitmap with every pixel of the colour of its bottom-left pixel made transparent.
QImage withTransparentColor(const QImage& image);

}  // namespace sorvane::platform
