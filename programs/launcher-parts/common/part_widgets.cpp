/*
 * Builds the shared parts of a launcher window: named panels, the frame of menu bar and nested
 * aligned panels, placement helpers for the tool bar, a drag bar that resizes one neighbouring
 * panel, and an application-wide Esc filter for full screen. PanelSplitter records the press
 * position and the neighbour's width; each move then computes from those and re-lays the parent.
 * FullScreenEscape filters the application's events only while enabled.
 */
#include "programs/launcher-parts/common/part_widgets.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <algorithm>

#include "platform/core/cp932.h"
#include "platform/gui/actions.h"
#include "platform/gui/panel.h"

namespace sorvane::launcherparts {

using platform::ansi;
using platform::qs;

platform::Panel* MakePanel(QWidget* parent, const char* name, platform::TColor color) {
    auto* panel = Named(new platform::Panel(parent), name);
    panel->setColor(platform::toQColor(color));
    return panel;
}

PartFrame BuildPartFrame(QWidget& window, const char* prefix, std::function<void()> onMenu) {
    PartFrame menu;
    // The layout is made first because both the menu bar and Panel1 are placed through it.
    menu.layout = new platform::AlignLayout(&window);
    menu.layout->setContentsMargins(0, 0, 0, 0);
    menu.bar = Named(new QMenuBar(&window), "ActionMainMenuBar1");
    menu.layout->setMenuBar(menu.bar);

    platform::ActionSpec menuSpec;
    menuSpec.caption = qs(ansi("メニュー(&X)"));
    menuSpec.shortcut = QKeySequence(Qt::CTRL | Qt::Key_M);
    // acMenu is parented to the window and is also the only item of the view menu.
    menu.acMenu = platform::makeAction(&window, menuSpec, std::move(onMenu));
    QMenu* edit = menu.bar->addMenu(qs(ansi("編集(&E)")));
    auto* editActions = new platform::StandardEditActions(&window);
    edit->addActions({editActions->undo, editActions->cut, editActions->copy, editActions->paste,
                      editActions->del, editActions->selectAll});
    editActions->watch(edit);
    menu.bar->addMenu(qs(ansi("表示(&V)")))->addAction(menu.acMenu);
    menu.toggle = new platform::MenuBarToggle(&window, menu.bar);
    menu.toggle->registerShortcuts();
    menu.toggle->setShown(false);

    // The name joins prefix and panel as Latin-1, e.g. "U" and "Panel1" give "UPanel1".
    const auto name = [prefix](const char* panel) {
        return QString::fromLatin1(prefix) + QString::fromLatin1(panel);
    };
    const auto panel = [&name](QWidget* parent, const char* which, platform::TColor color) {
        auto* made = new platform::Panel(parent);
        made->setObjectName(name(which));
        made->setColor(platform::toQColor(color));
        return made;
    };
    // Panel2 is added at Panel1's top before Panel3 fills the rest; Panel20 then fills Panel2 in
    // the info-background colour.
    menu.panel1 = panel(&window, "Panel1", platform::clBtnFace);
    menu.layout->addWidget(menu.panel1, platform::Align::Client);
    menu.panel2 = panel(menu.panel1, "Panel2", platform::clBtnFace);
    menu.panel1->addAligned(menu.panel2, platform::Align::Top);
    menu.panel3 = panel(menu.panel1, "Panel3", platform::clBtnFace);
    menu.panel1->addAligned(menu.panel3, platform::Align::Client);
    menu.panel20 = panel(menu.panel2, "Panel20", platform::clInfoBk);
    menu.panel2->addAligned(menu.panel20, platform::Align::Client);
    return menu;
}

int RightOf(const QWidget& left, int gap) {
    // right() is the last pixel column, hence the +1: a widget at x 10 and 50 wide has right() 59,
    // so a gap of 4 gives 64.
    return left.geometry().right() + 1 + gap;
}

void PlaceBarLabel(QLabel& label, int left, int boxHeight) {
    label.adjustSize();
    // The label is centred on a box whose top is at 4: with boxHeight 18 and a label 14 high, y is
    // 6; a label 30 high would give -2, which is held at 0.
    label.move(left, std::max(0, 4 + (boxHeight - label.height()) / 2));
}

PanelSplitter::PanelSplitter(QWidget* parent, QWidget* neighbour, int minimum)
    : QWidget(parent), neighbour_(neighbour), minimum_(minimum) {
    // The bar starts 3 pixels wide at its current height.
    resize(3, height());
    setCursor(Qt::SplitHCursor);
}

void PanelSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    // Global coordinates are used, so the bar itself moving during the drag does not shift the
    // reference point.
    pressX_ = event->globalPosition().toPoint().x();
    startWidth_ = neighbour_->width();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) return QWidget::mouseMoveEvent(event);
    QWidget* parent = parentWidget();
    // The panel on the right grows as the bar moves left; one on the left as it moves right.
    const int moved = event->globalPosition().toPoint().x() - pressX_;
    const bool onTheRight = neighbour_->x() > x();
    // largest leaves minimum_ for the other side of the bar: a parent 400 wide with a bar 3 wide
    // and a minimum of 40 gives 357; a narrow parent still allows minimum_.
    const int largest = std::max(minimum_, parent->width() - width() - minimum_);
    // With the neighbour on the right, a start width of 100 and a move of 30 to the right give 70;
    // the result is clamped to the range minimum_ to largest.
    const int wanted = std::clamp(startWidth_ + (onTheRight ? -moved : moved), minimum_, largest);
    if (wanted == neighbour_->width()) return;
    neighbour_->resize(wanted, neighbour_->height());
    // The parent's layout is run again over its whole rect, so the bar and the other panels follow
    // the new width.
    if (QLayout* layout = parent->layout()) layout->setGeometry(parent->rect());
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag, matching the press that started it.
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

FullScreenEscape::FullScreenEscape(QWidget& window, std::function<void()> leave)
    : QObject(&window), window_(window), leave_(std::move(leave)) {}

FullScreenEscape::~FullScreenEscape() {
    // Takes the filter off the application when it is on, so the application stops calling this
    // object.
    setEnabled(false);
}

void FullScreenEscape::setEnabled(bool on) {
    // Nothing changes when the state already matches or no application exists; enabled_ is left as
    // it was in that case.
    if (on == enabled_ || QCoreApplication::instance() == nullptr) return;
    enabled_ = on;
    // Seen before any widget of the window, while full screen only.
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool FullScreenEscape::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    // Keys aimed at another window or at a non-widget object pass through; a matching Esc is
    // consumed after leave_ runs.
    if (widget == nullptr || widget->window() != &window_) return false;
    leave_();
    return true;
}

}  // namespace sorvane::launcherparts
