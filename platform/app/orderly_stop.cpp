#include "platform/app/orderly_stop.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::platform {

void orderlyStop(QWidget* mainWindow, const std::string& cp932Message) {
    if (!cp932Message.empty()) {
        if (QCoreApplication::instance()) {
            showMessage(cp932Message);
        } else {
            std::fprintf(stderr, "%s\n", toUtf8(cp932Message).c_str());
        }
    }
    if (mainWindow) mainWindow->hide();
    if (Application* app = Application::instance()) {
        app->requestStop(0);
    } else {
        QCoreApplication::exit(0);
    }
    throw SilentAbort();
}

int runMain(const std::function<int()>& body) {
    try {
        return body();
    } catch (const SilentAbort&) {
        const Application* app = Application::instance();
        return app ? app->stopExitCode() : 0;
    } catch (...) {
        Application* app = Application::instance();
        // An error while the forms are being made: shown as any other, then the program ends.
        if (app) {
            app->handleException(std::current_exception());
        } else {
            std::fprintf(stderr, "%s\n", toUtf8(errorMessage(std::current_exception())).c_str());
        }
        return 1;
    }
}

void endWithin(std::chrono::milliseconds bound, int exitCode) {
    static std::atomic<bool> started = false;
    if (started.exchange(true)) return;
    try {
        // Touches nothing of the program: it may run while the program's statics are being destroyed.
        std::thread([bound, exitCode] {
            std::this_thread::sleep_for(bound);
            ::_exit(exitCode);
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the end takes as long as it takes.
    }
}

}  // namespace sorvane::platform
