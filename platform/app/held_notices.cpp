#include "platform/app/held_notices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "platform/core/cp932.h"
#include "platform/core/notice.h"

namespace sorvane::platform {

namespace {

void toStandardError(const std::vector<std::string>& notices) {
    for (const std::string& text : notices)
        std::fprintf(stderr, "%s\n", toConsole(text).c_str());
}

bool isTopLevelWindow(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

class HeldNoticeShow;

// Window thread only.
HeldNoticeShow* g_waitingShow = nullptr;  // the first window has not painted yet
bool g_telling = false;                   // a box of held notices is on the screen

// Watches every widget's paint until one of a top-level window comes, then tells the held
// notices from the event loop (so that the window is on the screen under the box) and goes.
class HeldNoticeShow final : public QObject {
public:
    explicit HeldNoticeShow(QCoreApplication& app) : QObject(&app) {
        app.installEventFilter(this);
        g_waitingShow = this;
    }
    ~HeldNoticeShow() override {
        if (g_waitingShow == this) g_waitingShow = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType() ||
            !isTopLevelWindow(*static_cast<QWidget*>(watched)->window()))
            return false;
        QCoreApplication::instance()->removeEventFilter(this);
        g_waitingShow = nullptr;
        QTimer::singleShot(0, this, [this] {
            deleteLater();
            tellHeldNotices();
        });
        return false;
    }
};

}  // namespace

MessageRequest heldNoticesBox(const std::vector<std::string>& cp932Notices) {
    MessageRequest request;
    request.kind = MessageKind::Warning;
    request.items = cp932Notices;
    return request;
}

void tellHeldNotices() {
    // Notices held while a box of them is on the screen are told once it is closed.
    if (g_telling) return;
    const QScopedValueRollback telling(g_telling, true);
    for (std::vector<std::string> held = takeHeldNotices(); !held.empty(); held = takeHeldNotices()) {
        if (QCoreApplication::instance() != nullptr && dialogs().canShow()) {
            try {
                dialogs().message(heldNoticesBox(held));
                continue;
            } catch (...) {
                // A box that cannot be shown must not lose what it was to tell.
            }
        }
        toStandardError(held);
    }
}

void tellHeldNoticesOnStandardError() {
    toStandardError(takeHeldNotices());
}

void tellLateHeldNotices() {
    if (g_waitingShow == nullptr) tellHeldNotices();
}

void showHeldNoticesOnceAWindowShows() {
    if (QCoreApplication* app = QCoreApplication::instance()) new HeldNoticeShow(*app);
}

}  // namespace sorvane::platform
