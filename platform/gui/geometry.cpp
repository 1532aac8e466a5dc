/*
 * Computes and applies window geometry as outer bounds, frame included, with frameMargins taken as
 * the difference between Qt's frameGeometry and geometry. outerBounds and normalClientGeometry
 * first look for a FullScreen child that is on, then at the window state, so saved bounds are the
 * ones the window goes back to. restoreOuterBounds sets the bounds at once. When the frame is not
 * yet known, it also installs a named UntilFramed watch that shrinks the client area once the real
 * frame appears. FullScreen saves geometry, frame, flags and maximised state before entering
 * either mode, and restores them on leave or on the window's Close event.
 */
#include "platform/gui/geometry.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <utility>

#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/gui/first_paint.h"
#include "platform/gui/placement.h"

namespace sorvane::platform {

QFont pixelFont(const QString& family, int pixelHeight) {
    QFont font(family);
    // A pixel size of 0 or less becomes 1, since setPixelSize needs a positive size.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    return font;
}

int pointSizeForPixels(int pixelHeight, int dotsPerInch) noexcept {
    if (dotsPerInch <= 0) return 0;
    // Integer division truncates: 16 px at 96 dpi gives 12, and 13 px gives 936/96, which is 9.
    return pixelHeight * 72 / dotsPerInch;
}

QMargins frameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    // right() and bottom() are inclusive edges, but their differences are still the width of each
    // side. Example: frame (0,0,810,630) and client (5,25,800,600) give margins 5, 25, 5, 5.
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

namespace {

const FullScreen* fullScreenOn(const QWidget* window) {
    const auto* full = window->findChild<const FullScreen*>(QString(), Qt::FindDirectChildrenOnly);
    // A FullScreen child that is off is treated as if there were none.
    return full && full->isOn() ? full : nullptr;
}

}  // namespace

bool maximisedOrFull(const QWidget* window) {
    return (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

QRect outerBounds(const QWidget* window) {
    if (const FullScreen* full = fullScreenOn(window)) return full->savedOuterBounds();
    // The frame of the normal state is not known here; the present one stands in for it.
    if (maximisedOrFull(window)) return window->normalGeometry().marginsAdded(frameMargins(window));
    return window->frameGeometry();
}

QRect normalClientGeometry(const QWidget* window) {
    if (const FullScreen* full = fullScreenOn(window)) return full->savedGeometry();
    if (maximisedOrFull(window)) return window->normalGeometry();
    return window->geometry();
}

QRect clientForOuter(const QRect& outer, const QMargins& frame) noexcept {
    QRect client = outer.marginsRemoved(frame);
    // A frame wider than the bounds would give a negative size. For example, an outer width of 8
    // with frames of 5 on each side gives -2, which is clamped to 0.
    if (client.width() < 0) client.setWidth(0);
    if (client.height() < 0) client.setHeight(0);
    return client;
}

void setOuterBounds(QWidget* window, const QRect& bounds) {
    const QRect client = clientForOuter(bounds, frameMargins(window));
    // move() places the frame's top-left corner of a top-level window; resize() sizes the client.
    window->move(bounds.topLeft());
    window->resize(client.size());
}

namespace {

constexpr const char* kFrameWatchName = "sorvaneFrameWatch";

// Runs a step on a window's show, moves and resizes and after its first paint, until the step is
// done or the window has painted.
class UntilFramed final : public QObject {
public:
    UntilFramed(QWidget* window, std::function<bool(bool painted)> step)
        : QObject(window), window_(window), step_(std::move(step)) {
        window->installEventFilter(this);
        // The QPointer guards the case where the watch already deleted itself, after its step
        // answered true, before the paint.
        afterFirstPaint(*window, [watch = QPointer<UntilFramed>(this)] {
            if (watch) watch->run(true);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == window_ && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize))
            run(false);
        return false;
    }

private:
    void run(bool painted) {
        // The step answering true ends the watch, and so does the call after the first paint. That
        // final call is made whatever the step answered before.
        if (!step_(painted) && !painted) return;
        window_->removeEventFilter(this);
        deleteLater();
    }

    QWidget* window_;
    std::function<bool(bool)> step_;
};

}  // namespace

QObject* untilFramed(QWidget* window, std::function<bool(bool painted)> step) {
    return new UntilFramed(window, std::move(step));
}

void restoreOuterBounds(QWidget* window, const QRect& bounds) {
    setOuterBounds(window, bounds);
    // A restore that is still pending adds no second watch; the pending one keeps the margins it
    // counted at its start.
    const bool watched = window->findChild<QObject*>(QString::fromLatin1(kFrameWatchName),
                                                     Qt::FindDirectChildrenOnly) != nullptr;
    // A window shown but not yet on the screen may still be waiting for its frame.
    const bool framed = window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
    if (framed || watched) return;
    // The frame comes off the client area once, when it is known: a window manager frames a
    // window only after the show; without one no frame comes.
    QObject* watch = untilFramed(window, [window, counted = frameMargins(window)](bool) {
        const QMargins frame = frameMargins(window);
        // Answering false keeps the watch waiting while the frame is unchanged or still empty; a
        // maximised or full-screen window is left unshrunk.
        if (frame == counted || frame.isNull() || maximisedOrFull(window)) return false;
        // The client area loses only the growth of the frame. Example: counted zero and frame
        // 5/25/5/5 take 10 from the width and 30 from the height. Size changes made in between are
        // kept.
        window->resize(window->size() -
                       QSize(frame.left() + frame.right() - counted.left() - counted.right(),
                             frame.top() + frame.bottom() - counted.top() - counted.bottom()));
        return true;
    });
    // The name is what lets a later restoreOuterBounds find this pending watch.
    watch->setObjectName(QString::fromLatin1(kFrameWatchName));
}

QPoint centredTopLeft(const QSize& outer, const QRect& area) noexcept {
    // Example: an outer width of 300 in an area 1001 wide starting at 0 gives a left edge of
    // (1001-300)/2, which is 350.
    return {area.left() + (area.width() - outer.width()) / 2,
            area.top() + (area.height() - outer.height()) / 2};
}

void centreOnScreen(QWidget* window, const QRect& area) {
    // The default QRect is invalid, so it selects the screen service's geometry.
    const QRect target = area.isValid() ? area : screens().geometry();
    window->move(centredTopLeft(window->frameGeometry().size(), target));
}

QRect keepOnScreen(const QRect& outer) {
    const QRect area = areaOf(outer, screenAreas());
    return {placeOnScreen(outer.topLeft(), outer.size(), area, 0), outer.size()};
}

void moveOntoScreen(QWidget* window) {
    setOuterBounds(window, keepOnScreen(outerBounds(window)));
}

void setFixedClientSize(QWidget* window, const QSize& size) {
    window->setFixedSize(size);
}

void setWindowFlagsKeepingShown(QWidget* window, Qt::WindowFlags flags) {
    // Equal flags return early, because setWindowFlags would hide the window.
    if (window->windowFlags() == flags) return;
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    // Only a window that was visible before is shown again.
    if (shown) window->show();
}

void setBorderButtons(QWidget* window, bool minimize, bool maximize, bool close) {
    Qt::WindowFlags flags = window->windowFlags();
    // CustomizeWindowHint makes the button hints count as given, while the title and system-menu
    // hints stay.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    flags.setFlag(Qt::WindowMinimizeButtonHint, minimize);
    flags.setFlag(Qt::WindowMaximizeButtonHint, maximize);
    flags.setFlag(Qt::WindowCloseButtonHint, close);
    setWindowFlagsKeepingShown(window, flags);
}

void setStayOnTop(QWidget* window, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    setWindowFlagsKeepingShown(window, flags);
}

bool stayOnTop(const QWidget* window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setTaskBarVisible(bool) {}

QRect spanningGeometry(const QRect& primary, int monitors) noexcept {
    const int n = monitors < 1 ? 1 : monitors;
    // A monitor count below 1 counts as 1. Example: a 1920x1080 primary with 2 monitors gives (-3,
    // -3, 3846, 1086).
    return {-3, -3, primary.width() * n + 6, primary.height() + 6};
}

// --- full screen -----------------------------------------------------------------------------

FullScreen::FullScreen(QWidget* window) : QObject(window), window_(window) {
    // The filter is how FullScreen sees the window's Close event.
    window_->installEventFilter(this);
}

FullScreen::~FullScreen() = default;

void FullScreen::save() {
    savedMaximized_ = window_->isMaximized();
    // For a maximised window the normal geometry is saved, so the restore goes back to its
    // unmaximised place.
    savedGeometry_ = savedMaximized_ ? window_->normalGeometry() : window_->geometry();
    savedFrame_ = frameMargins(window_);
    savedFlags_ = window_->windowFlags();
}

void FullScreen::enterOneMonitor() {
    // Returning while on keeps save() from overwriting the saved geometry with the full-screen
    // one.
    if (mode_ != Mode::Off) return;
    save();
    mode_ = Mode::OneMonitor;
    window_->showFullScreen();
}

void FullScreen::enterFrameless(const QRect& geometry) {
    if (mode_ != Mode::Off) return;
    save();
    mode_ = Mode::Frameless;
    window_->setWindowFlags(savedFlags_ | Qt::FramelessWindowHint);
    window_->setGeometry(geometry);
    // setWindowFlags hides the window, so it must be shown again.
    window_->show();
}

void FullScreen::leave() {
    if (mode_ == Mode::Off) return;
    // Only a visible window is shown again after the restore.
    restore(window_->isVisible());
}

void FullScreen::restore(bool showAgain) {
    const Mode was = mode_;
    mode_ = Mode::Off;
    if (was == Mode::Frameless) window_->setWindowFlags(savedFlags_);
    if (was == Mode::OneMonitor) window_->setWindowState(window_->windowState() & ~Qt::WindowFullScreen);
    window_->setGeometry(savedGeometry_);
    // Maximised is set after the normal geometry, so un-maximising later returns to the saved
    // place.
    if (savedMaximized_) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    if (showAgain) window_->show();
}

bool FullScreen::eventFilter(QObject* watched, QEvent* event) {
    // On close, the window is restored without being shown, and the event is passed on, not
    // consumed.
    if (watched == window_ && event->type() == QEvent::Close && mode_ != Mode::Off) restore(false);
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvane::platform
