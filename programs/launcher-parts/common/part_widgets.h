#pragma once
// The pieces every window of the launcher family builds the same way: named controls, coloured
// panels, and the hidden action menu bar (an edit menu, a view menu with the action that shows
// the bar, Ctrl+M) over the window's aligned panels.

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/app/colors.h"

class QAction;
class QLabel;
class QMenuBar;
class QMouseEvent;

namespace sorvane::platform {
class AlignLayout;
class MenuBarToggle;
class Panel;
}  // namespace sorvane::platform

namespace sorvane::launcherparts {

// The control's name as the program names it.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

platform::Panel* MakePanel(QWidget* parent, const char* name, platform::TColor color = platform::clBtnFace);

// The frame of a main window of the family: the hidden action menu bar above the aligned area, and
// Panel1 filling the window with the tool bar Panel2 at its top (Panel20 filling it) and Panel3
// below.
struct PartFrame {
    platform::AlignLayout* layout = nullptr;  // the window's own
    QMenuBar* bar = nullptr;                  // ActionMainMenuBar1
    QAction* acMenu = nullptr;
    platform::MenuBarToggle* toggle = nullptr;
    platform::Panel* panel1 = nullptr;
    platform::Panel* panel2 = nullptr;
    platform::Panel* panel3 = nullptr;
    platform::Panel* panel20 = nullptr;
};

// Builds the frame; the panels are named with `prefix` ("UPanel1" for the prefix "U"); `onMenu`
// runs for the action acMenu (Ctrl+M).
PartFrame BuildPartFrame(QWidget& window, const char* prefix, std::function<void()> onMenu);

// --- the tool bar's row: each control at its place, or just after the one before where that one
// needs the room in the characters in use ---

// The left edge `gap` pixels right of `left`.
int RightOf(const QWidget& left, int gap);
// A label of the bar sized to its text at `left`, level with the boxes of the row (their top at 4,
// `boxHeight` high).
void PlaceBarLabel(QLabel& label, int left, int boxHeight = 18);

// The splitter between a window's aligned panels: a thin bar beside `neighbour` (a panel aligned
// to the same side of the same parent) that the user drags to make that panel wider or narrower.
// The panel keeps at least `minimum` pixels and leaves the other side as much.
class PanelSplitter final : public QWidget {
public:
    PanelSplitter(QWidget* parent, QWidget* neighbour, int minimum = 40);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* neighbour_;
    int minimum_;
    bool dragging_ = false;
    int pressX_ = 0;
    int startWidth_ = 0;
};

// Esc leaves full screen wherever the focus is in `window`, a web page included (it takes the
// keys itself otherwise, and a window that is not active gets no shortcuts). Off at first: the
// window switches it on while it is full screen, so Esc keeps its own meaning elsewhere.
class FullScreenEscape final : public QObject {
public:
    FullScreenEscape(QWidget& window, std::function<void()> leave);
    ~FullScreenEscape() override;
    void setEnabled(bool on);
    bool isEnabled() const noexcept { return enabled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    std::function<void()> leave_;
    bool enabled_ = false;
};

}  // namespace sorvane::launcherparts
