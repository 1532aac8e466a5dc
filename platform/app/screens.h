#pragma once
// The screens as the programs ask for them. The real Qt service is the default; tests put their
// own in place with ScopedScreenService.

#include <QMargins>
#include <QRect>
#include <vector>

namespace sorvane::platform {

// The frame of a window where the window manager has not told it yet (X11 frames a window only
// once it is mapped): room kept for it when a window is fitted to a screen. Its top is the title
// bar.
inline constexpr int kAssumedTitleBar = 32;
inline constexpr QMargins kAssumedFrame{4, kAssumedTitleBar, 4, 4};

struct ScreenInfo {
    QRect geometry;           // logical pixels
    QRect availableGeometry;  // without panels and task bars
    int logicalPpiY = 96;     // logical dots per inch, vertical
};

class ScreenService {
public:
    virtual ~ScreenService() = default;
    // Every screen, the primary one first. Never empty.
    virtual std::vector<ScreenInfo> screens() const = 0;

    ScreenInfo primary() const;
    int primaryHeight() const { return primary().geometry.height(); }
    int logicalPpiY() const { return primary().logicalPpiY; }
    QRect geometry() const { return primary().geometry; }
    QRect availableGeometry() const { return primary().availableGeometry; }
    // The screen that holds `point`, else the primary one.
    ScreenInfo screenAt(QPoint point) const;
};

// The screens Qt reports (a 1024x768 stand-in at 96 ppi when there is none).
class QtScreenService final : public ScreenService {
public:
    std::vector<ScreenInfo> screens() const override;
};

// A fixed set of screens, the first the primary one.
class FixedScreenService final : public ScreenService {
public:
    explicit FixedScreenService(std::vector<ScreenInfo> screens);
    std::vector<ScreenInfo> screens() const override { return screens_; }

private:
    std::vector<ScreenInfo> screens_;
};

// The service in use.
const ScreenService& screens();

// Puts `service` in place for its lifetime, then the previous one back.
class ScopedScreenService final {
public:
    explicit ScopedScreenService(const ScreenService& service);
    ~ScopedScreenService();
    ScopedScreenService(const ScopedScreenService&) = delete;
    ScopedScreenService& operator=(const ScopedScreenService&) = delete;

private:
    const ScreenService* previous_ = nullptr;
};

}  // namespace sorvane::platform
