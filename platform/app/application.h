#pragma once
// The application object: every event handler, slot and timer runs inside notify(), which catches
// the run-time errors and shows them as the class library's default handler did, then carries on.

#include <QApplication>
#include <exception>
#include <functional>
#include <string>

namespace sorvane::platform {

class Application final : public QApplication {
    Q_OBJECT

public:
    // Receives every error the object catches (code page 932 text as shown); `shown` is false when
    // it was only recorded because another error box was already open or pending.
    using ErrorHook = std::function<void(const std::string& cp932Message, bool shown)>;

    Application(int& argc, char** argv);
    ~Application() override;

    // The running application object, or nullptr (no application, or a plain QApplication).
    static Application* instance() noexcept;

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs the event loop; returns at once when an orderly stop was requested before it started.
    // Hides QCoreApplication::exec(): call it through Application.
    static int exec();

    // The application title (code page 932): the program's title, or the document's name where a
    // document names it. Boxes carry the program's name instead (effectiveCaption), whichever
    // document they come from. Kept apart from Qt's display name, which Qt would append to every
    // window title.
    const std::string& title() const noexcept { return title_; }
    void setTitle(const std::string& cp932Title) { title_ = cp932Title; }

    // The application hint that status lines show; " " when a menu closes.
    const std::string& hint() const noexcept { return hint_; }
    void setHint(const std::string& cp932Hint);

    void setErrorHook(ErrorHook hook) { errorHook_ = std::move(hook); }

    // Shows the error as the default handler does (one box at a time). SilentAbort is swallowed.
    // `deferred` shows the box from the event loop instead of now (errors raised while painting).
    void handleException(std::exception_ptr error, bool deferred = false);

    // The orderly stop: remembers that the program is ending and ends the event loop if it runs.
    void requestStop(int exitCode = 0);
    bool stopRequested() const noexcept { return stopRequested_; }
    int stopExitCode() const noexcept { return stopExitCode_; }

signals:
    void hintChanged(const std::string& cp932Hint);

private:
    void showError(const std::string& cp932Message);

    std::string title_;
    std::string hint_;
    ErrorHook errorHook_;
    bool errorBoxBusy_ = false;
    bool stopRequested_ = false;
    int stopExitCode_ = 0;
};

// The text of the default handler's box: the message with a full stop added when its last
// character is above '.' (as the class library did) and is not the Japanese full stop.
std::string defaultErrorText(const std::string& cp932Message);

// The code page 932 text of a caught error: message() of our errors; for any other, a Japanese
// line saying that an unexpected error happened (its English goes to the trace only).
std::string errorMessage(std::exception_ptr error);
// What the trace gets for it: what() (the English detail of our errors), code page 932.
std::string errorDetail(std::exception_ptr error);

}  // namespace sorvane::platform
