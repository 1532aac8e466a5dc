// A preload library that ends a Qt program once its first top-level window has painted: with
// LD_PRELOAD=libfirst_paint_shim.so, the time a program takes from its start to its end is the
// time to its first painted window. bench/first_paint.py starts programs and floors with it.
//
// When the application object is made, an event filter is put on it. The first paint event of a
// widget in a shown window marks the window's first paint; once the paint pass it belongs to has
// been handled (the window drawn and flushed to the screen), the process ends at once with status
// 0, running no destructor and no exit handler of the program. A program that has painted nothing after
// 30 seconds is ended by SIGALRM. The shim takes itself out of LD_PRELOAD so that programs the
// program starts (a web engine's helpers, an editor) run as they would.

#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kGiveUpSeconds = 30;

class FirstPaintWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || seen_) return false;
        // A widget of a shown window: the window itself is not always among them (a window
        // whose central widget covers it whole paints only that child).
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isVisible()) return false;
        seen_ = true;
        // Queued: runs once the paint in hand has been drawn and shown.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                std::fflush(nullptr);
                ::_exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool seen_ = false;
};

void watchTheApplication() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new FirstPaintWatch(app));
}

[[gnu::constructor]] void startWatching() {
    ::unsetenv("LD_PRELOAD");
    ::alarm(kGiveUpSeconds);
    qAddPreRoutine(&watchTheApplication);
}

}  // namespace
