#include "platform/app/application.h"

#include <QMenu>
#include <QMetaObject>

#include "platform/app/dialogs.h"
#include "platform/app/held_notices.h"
#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"

namespace sorvane::platform {

namespace {

bool isSilentAbort(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string errorMessage(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeError& e) {
        return e.message();
    } catch (...) {
        // A library's own words are English: they go to the trace (errorDetail), not on screen.
        return ansi("予期しないエラーが発生しました。");
    }
}

std::string errorDetail(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return libraryText(e);
    } catch (...) {
        return "unknown exception";
    }
}

std::string defaultErrorText(const std::string& cp932Message) {
    // The last character's first byte decides; both bytes of a double-byte character are above
    // '.', so looking at the last byte gives the same answer. A Japanese full stop is one already.
    static const std::string japaneseFullStop = ansi("。");
    std::size_t last = 0;  // where the last character starts
    for (std::size_t i = 0; i < cp932Message.size();
         i += isLeadByte(static_cast<unsigned char>(cp932Message[i])) ? 2 : 1)
        last = i;
    if (cp932Message.compare(last, std::string::npos, japaneseFullStop) == 0) return cp932Message;
    if (!cp932Message.empty() && static_cast<unsigned char>(cp932Message.back()) > '.') {
        return cp932Message + ".";
    }
    return cp932Message;
}

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), title_(fromQString(QCoreApplication::applicationName())) {}

Application::~Application() {
    // A program that stopped before any window painted still tells what its start held, and
    // what the put-back that outlived the start told since.
    endInterruptedSavesHandOver();
    tellHeldNotices();
}

Application* Application::instance() noexcept {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

bool Application::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool menuClosing = type == QEvent::Hide && qobject_cast<QMenu*>(receiver) != nullptr;
    try {
        const bool handled = QApplication::notify(receiver, event);
        if (menuClosing) setHint(" ");
        return handled;
    } catch (...) {
        // A box shown from inside a paint event would run a modal loop in the middle of painting.
        handleException(std::current_exception(), type == QEvent::Paint);
        return true;
    }
}

int Application::exec() {
    if (const Application* app = instance(); app && app->stopRequested_) return app->stopExitCode_;
    return QApplication::exec();
}

void Application::setHint(const std::string& cp932Hint) {
    if (hint_ == cp932Hint) return;
    hint_ = cp932Hint;
    emit hintChanged(hint_);
}

void Application::handleException(std::exception_ptr error, bool deferred) {
    if (!error || isSilentAbort(error)) return;
    traceDetail(errorDetail(error));
    const std::string text = defaultErrorText(errorMessage(error));
    const bool show = !errorBoxBusy_;
    if (errorHook_) {
        try {
            errorHook_(text, show);
        } catch (...) {
            // The hook only records; a failing record must not hide the error.
        }
    }
    if (!show) return;
    errorBoxBusy_ = true;
    if (deferred) {
        QMetaObject::invokeMethod(
            this, [this, text] { showError(text); }, Qt::QueuedConnection);
    } else {
        showError(text);
    }
}

void Application::showError(const std::string& cp932Message) {
    struct BusyReset {
        bool& busy;
        ~BusyReset() { busy = false; }
    } reset{errorBoxBusy_};
    MessageRequest request;
    request.kind = MessageKind::Error;
    request.text = cp932Message;  // titled with the program's name, as every box (effectiveCaption)
    try {
        dialogs().message(request);
    } catch (...) {
        if (errorHook_) errorHook_(defaultErrorText(errorMessage(std::current_exception())), false);
    }
}

void Application::requestStop(int exitCode) {
    stopRequested_ = true;
    stopExitCode_ = exitCode;
    QCoreApplication::exit(exitCode);  // ends a running loop; exec() checks the flag otherwise
}

}  // namespace sorvane::platform
