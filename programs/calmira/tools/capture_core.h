#pragma once
// The capture window's logic: the name of a capture file, the countdown-and-capture cycle as a
// timer-driven state machine, and the service that finds the active window and copies the screen.

#include <QImage>
#include <QRect>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/datetime.h"

namespace sorvane::calmira {

// "sor" + YY + K + S + Y + "_" + hhmmss + ".bmp" for the week-season date and time of `now`
// (for example sor09325_140312.bmp).
std::string CaptureFileName(platform::DateTime now);

// The cycle: a countdown of half-second steps showing n div 2, then the active window is taken,
// 1000 ms later (unless stopped) another 200 ms, then the capture; then the countdown again.
class CaptureCycle final {
public:
    enum class Action {
        ShowRemaining,  // show `remaining` in the seconds-left box
        TakeWindow,     // read the active window's rectangle and title, clear the image
        Wait,           // nothing to do
        Capture,        // copy the rectangle, put it on the clipboard and save it
        Ended,          // the cycle has stopped
    };
    struct Step {
        Action action = Action::Ended;
        int remaining = 0;
        int delayMs = 0;  // when next() is due again
    };

    // Begins a cycle counting `seconds` (the number of the seconds box).
    void start(int seconds) noexcept;
    void stop() noexcept { running_ = false; }
    bool running() const noexcept { return running_; }
    // The next step; `seconds` is read again for each new countdown.
    Step next(int seconds) noexcept;

private:
    enum class Phase { Count, AfterTake, AfterWait };
    bool running_ = false;
    Phase phase_ = Phase::Count;
    long long n_ = 0;
};

struct ActiveWindowInfo {
    QRect rect;         // frame included, screen coordinates
    std::string title;  // code page 932, at most 255 characters
};

// Finding the active window and copying the screen. Only an X11 session offers both.
class CaptureService {
public:
    virtual ~CaptureService() = default;
    virtual bool supported() const = 0;
    virtual std::optional<ActiveWindowInfo> activeWindow() = 0;
    // The screen contents of `rect`, whatever covers it; an empty rectangle gives a null image.
    virtual QImage grab(const QRect& rect) = 0;
};

// The service of this session: X11 through xcb, else one that reports "not supported".
std::unique_ptr<CaptureService> MakeCaptureService();

// "Left:%d,Top:%d,Right:%d,Bottom:%d" (right and bottom exclusive, as Windows gives them).
std::string RectText(const QRect& rect);

// The name of the n-th capture of one second: the name above for n = 1, then "_2", "_3", ...
// before the extension.
std::string CaptureFileNameVariant(platform::DateTime now, int n);

// Saves the image as a BMP file (mode 0600) in the temporary folder `tmpDir` itself (TmpDir of the
// settings; "" gives the system's temporary folder), under the first name of CaptureFileNameVariant
// that is free: a second capture in the same second never replaces the first. Returns the path.
std::string SaveCapture(const QImage& image, const std::string& tmpDir, platform::DateTime now);

}  // namespace sorvane::calmira
