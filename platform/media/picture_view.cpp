/*
 * A widget that paints a Picture into the rectangle fitPictureRect gives for its own size,
 * redrawing at each frame of a GIF's movie, and emits clicked and doubleClicked for the left
 * button. Each setter repaints only when its flag changes; the transparent flag also turns
 * background filling off so that what lies beneath shows through.
 */
#include "platform/media/picture_view.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace sorvane::platform {

// The bottom-left pixel's colour, compared with its alpha forced opaque, is the key, and every
// pixel of that colour becomes fully transparent. The conversion runs on each paint, for BMP
// pictures only.
QImage withTransparentColor(const QImage& image) {
    if (image.isNull()) return image;
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = result.pixel(0, result.height() - 1) | 0xFF000000u;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    return result;
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    updateBackground();
}

PictureView::~PictureView() = default;

// The outgoing movie is stopped and cut off from this view before the move destroys it, so none of
// its frame signals reach the view afterwards.
void PictureView::setPicture(Picture picture) {
    if (QMovie* old = picture_.movie()) {
        old->stop();
        old->disconnect(this);
    }
    picture_ = std::move(picture);
    if (QMovie* movie = picture_.movie()) {
        connect(movie, &QMovie::frameChanged, this, [this](int) { update(); });
        movie->start();
    }
    update();
}

void PictureView::SetStretch(bool on) {
    if (fit_.stretch == on) return;
    fit_.stretch = on;
    update();
}

void PictureView::SetProportional(bool on) {
    if (fit_.proportional == on) return;
    fit_.proportional = on;
    update();
}

void PictureView::SetCenter(bool on) {
    if (fit_.center == on) return;
    fit_.center = on;
    update();
}

void PictureView::SetTransparent(bool on) {
    if (transparent_ == on) return;
    transparent_ = on;
    updateBackground();
    update();
}

void PictureView::updateBackground() {
    setAutoFillBackground(!transparent_);
    setAttribute(Qt::WA_NoSystemBackground, transparent_);
}

QRect PictureView::destRect() const {
    return fitPictureRect(picture_.size(), size(), fit_);
}

// A movie's current frame, when it has one, replaces the first frame that is kept as image().
QImage PictureView::currentFrame() const {
    QImage frame = picture_.image();
    if (QMovie* movie = picture_.movie()) {
        const QImage current = movie->currentImage();
        if (!current.isNull()) frame = current;
    }
    if (transparent_ && picture_.kind() == PictureKind::Bmp) frame = withTransparentColor(frame);
    return frame;
}

void PictureView::paintEvent(QPaintEvent*) {
    const QRect target = destRect();
    if (target.isEmpty()) return;
    QPainter painter(this);
    // Smoothing applies only when scaling; a picture at its natural size is copied pixel for
    // pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != picture_.size());
    painter.drawImage(target, currentFrame());
}

void PictureView::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged out of the widget and released outside it is not a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

}  // namespace sorvane::platform
