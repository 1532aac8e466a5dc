#pragma once
// The window style every Calmira tool window shares: no minimise or maximise button, a window
// menu whose "Close", "Maximize" and "Size" are taken away behind a separator, and closing that
// only hides the window and reports the state (3 closed, 4 shown) to the command table.

#include <QMargins>
#include <QRect>
#include <functional>
#include <string_view>

#include "programs/calmira/ap_settings.h"

class QWidget;

namespace sorvane::platform {
class Form;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::calmira {

// `onState` may be empty. `handler` takes the window's own command numbers (true when taken).
platform::WindowMenu* ApplyToolWindowStyle(platform::Form* form, std::function<void(int)> onState,
                                           std::function<bool(int)> handler = {});

// The frame around a tool window: its own once the window system has told it, else the frame of
// the calendar window (`hostFrame`), which the tool windows share.
QMargins ToolFrame(const QWidget* window, const QMargins& hostFrame);
// Places a tool window by its placement keys (outer bounds, frame included) through the one window
// rule: a negative place is centred, 10 pixels low; a size that is not set is `defaultOuter`.
void PlaceToolWindow(QWidget* window, const WindowPlace& saved, const QSize& defaultOuter,
                     const QMargins& hostFrame);

// A track line for the program's trace object (nothing while there is none).
void ToolTrack(std::string_view text);

}  // namespace sorvane::calmira
