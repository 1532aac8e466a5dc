#pragma once
// Work that start-up may leave until its first window is on the screen: what that window does not
// show (a hidden second window, say) is built once the window has painted, so the user sees it
// as early as a bare window.

#include <functional>

class QWidget;

namespace sorvane::platform {

// Runs `work` once from the event loop after `window`'s first paint; never when `window` is
// destroyed before it has painted. Call it before showing the window. Work that may be needed
// earlier (a command from the window menu of a window that starts minimised) must also be built
// on its first use: `work` then finds it built.
void afterFirstPaint(QWidget& window, std::function<void()> work);

}  // namespace sorvane::platform
