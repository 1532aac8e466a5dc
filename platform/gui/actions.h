#pragma once
// Actions and menus: captions, shortcuts, states and hints; pop-ups at a computed point; a menu bar
// that can hide while its shortcuts keep working; the standard edit actions on the focused edit.

#include <QAction>
#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace sorvane::platform {

// The class library's hint "short|long": the long part (all of it without "|"), the short part.
QString longHint(const QString& hint);
QString shortHint(const QString& hint);

struct ActionSpec {
    QString caption;  // "&" marks the mnemonic
    QKeySequence shortcut;
    QString hint;  // "short|long"; the long part becomes the status tip
    bool checkable = false;
    bool checked = false;
    bool visible = true;
    bool enabled = true;
};
QAction* makeAction(QObject* parent, const ActionSpec& spec, std::function<void()> onTrigger = {});
// A disabled stand-in for an action the platform has no counterpart of (format, search,
// print setup, customise, file run). It stays disabled.
QAction* makeDisabledAction(QObject* parent, const QString& caption, const QKeySequence& shortcut = {});

// Hovered items of the menu (and of its sub-menus opened later) set the application hint to their
// long hint (" " when they have none); closing the menu sets " ".
void connectMenuHints(QMenu* menu);
void connectMenuHints(QMenuBar* bar);

// Screen point `dx`, `dy` from the bottom-left corner of `anchor` (-100, 2: 100 pixels left of the
// button and 2 below it).
QPoint belowLeftOf(const QWidget* anchor, int dx, int dy);
void popupAt(QMenu* menu, const QPoint& screenPoint);

// A menu bar that can be hidden: every action of it (sub-menus included) is added to the window as
// well, so shortcuts keep firing while the bar is hidden.
class MenuBarToggle final : public QObject {
    Q_OBJECT
public:
    MenuBarToggle(QWidget* window, QMenuBar* bar);

    void setShown(bool shown);
    bool isShown() const;
    void toggle() { setShown(!isShown()); }
    // Call after adding menus or actions to the bar.
    void registerShortcuts();

signals:
    void shownChanged(bool shown);

private:
    QWidget* window_ = nullptr;
    QMenuBar* bar_ = nullptr;
};

// The action manager's standard edit actions, acting on QApplication::focusWidget() (line edits,
// plain and rich text edits, editable combo boxes, spin boxes). Their states follow the focused
// edit whenever updateStates() runs (on each opening of a menu holding them, and on focus change).
class StandardEditActions final : public QObject {
    Q_OBJECT
public:
    explicit StandardEditActions(QObject* parent);

    QAction* cut = nullptr;
    QAction* copy = nullptr;
    QAction* paste = nullptr;
    QAction* selectAll = nullptr;
    QAction* undo = nullptr;
    QAction* del = nullptr;

    void updateStates();
    // Updates the states each time `menu` opens.
    void watch(QMenu* menu);
};

}  // namespace sorvane::platform
