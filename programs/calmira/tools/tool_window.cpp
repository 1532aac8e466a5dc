/*
 * Gives every tool window the same style and placement. ApplyToolWindowStyle removes the border
 * buttons, trims the window menu and turns closing into hiding. PlaceToolWindow places the window
 * with the frame chosen by ToolFrame.
 */
#include "programs/calmira/tools/tool_window.h"

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/gui/form.h"
#include "platform/gui/geometry.h"
#include "platform/gui/placement.h"
#include "platform/gui/window_menu.h"

namespace sorvane::calmira {

platform::WindowMenu* ApplyToolWindowStyle(platform::Form* form, std::function<void(int)> onState,
                                           std::function<bool(int)> handler) {
    platform::setBorderButtons(form, false, false);
    auto* menu = new platform::WindowMenu(form);
    menu->addSeparator();
    menu->setRemoved({platform::StandardCommand::Close, platform::StandardCommand::Maximize,
                      platform::StandardCommand::Size});
    if (handler) menu->setHandler(std::move(handler));
    // Closing only hides the form. The callback is wrapped so that an empty onState is skipped
    // instead of being called.
    form->setHideOnClose(true, [onState = std::move(onState)](int state) {
        if (onState) onState(state);
    });
    return menu;
}

QMargins ToolFrame(const QWidget* window, const QMargins& hostFrame) {
    const QMargins own = platform::frameMargins(window);
    // A null margin means the window system has not reported a frame yet, so the calendar window's
    // frame is used instead.
    return own.isNull() ? hostFrame : own;
}

void PlaceToolWindow(QWidget* window, const WindowPlace& saved, const QSize& defaultOuter,
                     const QMargins& hostFrame) {
    platform::placeAtStart(
        window, platform::placeOrCentred(saved.left, saved.top, saved.width, saved.height, defaultOuter),
        ToolFrame(window, hostFrame));
}

void ToolTrack(std::string_view text) {
    // objParts may be null, and then the text is dropped.
    if (lib::ap00Cmn.objParts) lib::ap00Cmn.objParts->Track(text);
}

}  // namespace sorvane::calmira
