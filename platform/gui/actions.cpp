/*
 * Builds the form's actions and menus. makeAction turns an ActionSpec into a QAction, splitting
 * the "short|long" hint between tooltip and status tip, and connectMenuHints sends the status tips
 * of hovered items to the application hint. MenuBarToggle copies every leaf action of a menu bar
 * onto its window, so shortcuts still fire while the bar is hidden. StandardEditActions looks up
 * the focused text edit each time it is triggered and runs cut, copy, paste, select-all, undo or
 * delete on it; updateStates enables each action from that edit's read-only flag, selection and
 * undo stack, and from the clipboard.
 */
#include "platform/gui/actions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "platform/app/application.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

// Splits at the first "|" only: "Open|Opens a file|now" gives "Opens a file|now"; a hint without
// "|" is returned whole.
QString longHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// For "Open|Opens a file" this gives "Open"; "|Opens a file" gives an empty short part.
QString shortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QAction* makeAction(QObject* parent, const ActionSpec& spec, std::function<void()> onTrigger) {
    auto* action = new QAction(spec.caption, parent);
    action->setShortcut(spec.shortcut);
    action->setStatusTip(longHint(spec.hint));
    // An empty short part, as with no hint at all or a hint starting with "|", falls back to the
    // caption as the tooltip.
    action->setToolTip(shortHint(spec.hint).isEmpty() ? spec.caption : shortHint(spec.hint));
    action->setCheckable(spec.checkable);
    action->setChecked(spec.checkable && spec.checked);
    action->setVisible(spec.visible);
    action->setEnabled(spec.enabled);
    // The action is the receiver, so the connection and the moved callback go away with it; an
    // empty callback makes no connection.
    if (onTrigger) QObject::connect(action, &QAction::triggered, action, [f = std::move(onTrigger)] { f(); });
    return action;
}

QAction* makeDisabledAction(QObject* parent, const QString& caption, const QKeySequence& shortcut) {
    ActionSpec spec;
    spec.caption = caption;
    spec.shortcut = shortcut;
    spec.enabled = false;
    QAction* action = makeAction(parent, spec);
    // Stays disabled whatever enables it later.
    QObject::connect(action, &QAction::changed, action, [action] {
        // Disabling the action here emits changed once more, but isEnabled is then false, so the
        // handler stops after one round.
        if (action->isEnabled()) action->setEnabled(false);
    });
    return action;
}

namespace {
void setHint(const QString& hint) {
    // Without an application instance the hint is dropped.
    if (Application* app = Application::instance())
        app->setHint(fromQString(hint.isEmpty() ? QStringLiteral(" ") : hint));
}
}  // namespace

void connectMenuHints(QMenu* menu) {
    QObject::connect(menu, &QMenu::hovered, menu, [](QAction* action) { setHint(action->statusTip()); });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [] { setHint(QStringLiteral(" ")); });
    // Sub-menus, also those added later, when they open.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction* action : menu->actions()) {
            // The property marks a sub-menu that is already wired, so opening the parent again
            // does not connect its hover and close handlers a second time.
            if (QMenu* sub = action->menu(); sub != nullptr && !sub->property("sorvaneHints").toBool()) {
                sub->setProperty("sorvaneHints", true);
                connectMenuHints(sub);
            }
        }
    });
}

void connectMenuHints(QMenuBar* bar) {
    QObject::connect(bar, &QMenuBar::hovered, bar, [](QAction* action) { setHint(action->statusTip()); });
    // Only the sub-menus present now are wired here; their own sub-menus are wired when they open,
    // through the aboutToShow handler of connectMenuHints(QMenu*).
    for (QAction* action : bar->actions()) {
        if (QMenu* sub = action->menu(); sub != nullptr && !sub->property("sorvaneHints").toBool()) {
            sub->setProperty("sorvaneHints", true);
            connectMenuHints(sub);
        }
    }
}

QPoint belowLeftOf(const QWidget* anchor, int dx, int dy) {
    return anchor->mapToGlobal(QPoint(dx, anchor->height() + dy));
}

void popupAt(QMenu* menu, const QPoint& screenPoint) {
    menu->popup(screenPoint);
}

// --- MenuBarToggle --------------------------------------------------------------------------------

MenuBarToggle::MenuBarToggle(QWidget* window, QMenuBar* bar) : QObject(window), window_(window), bar_(bar) {
    registerShortcuts();
}

namespace {
void collect(const QList<QAction*>& actions, QList<QAction*>& out) {
    for (QAction* action : actions) {
        // Descends into sub-menus instead of keeping the action that opens them, and drops
        // separators and actions already collected, so an action found in two menus is listed
        // once.
        if (QMenu* sub = action->menu()) {
            collect(sub->actions(), out);
        } else if (!action->isSeparator() && !out.contains(action)) {
            out << action;
        }
    }
}
}  // namespace

void MenuBarToggle::registerShortcuts() {
    QList<QAction*> all;
    collect(bar_->actions(), all);
    const QList<QAction*> present = window_->actions();
    // Actions already on the window are skipped, so calling this again after the bar grows adds
    // only the new ones.
    for (QAction* action : all)
        if (!present.contains(action)) window_->addAction(action);
}

void MenuBarToggle::setShown(bool shown) {
    if (shown == isShown()) return;
    bar_->setVisible(shown);
    emit shownChanged(shown);
}

bool MenuBarToggle::isShown() const {
    // isHidden reads the bar's own hidden flag, so the answer does not depend on whether the
    // window is shown yet.
    return !bar_->isHidden();
}

// --- StandardEditActions ------------------------------------------------------------------------------

namespace {

struct EditTarget {
    QLineEdit* line = nullptr;
    QPlainTextEdit* plain = nullptr;
    QTextEdit* rich = nullptr;
    bool valid() const { return line != nullptr || plain != nullptr || rich != nullptr; }
};

EditTarget focusedEdit() {
    EditTarget t;
    QWidget* w = QApplication::focusWidget();
    if (w == nullptr) return t;
    // Each assignment also stores the match, so the first type that fits wins and the other
    // pointers stay null.
    if ((t.line = qobject_cast<QLineEdit*>(w)) != nullptr) return t;
    if ((t.plain = qobject_cast<QPlainTextEdit*>(w)) != nullptr) return t;
    if ((t.rich = qobject_cast<QTextEdit*>(w)) != nullptr) return t;
    // A combo box counts only when it is editable and so has a line edit; a spin box counts
    // through its inner line edit, and if none is found the target stays invalid.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo != nullptr && combo->lineEdit() != nullptr) {
        t.line = combo->lineEdit();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
        t.line = spin->findChild<QLineEdit*>();
    }
    return t;
}

bool readOnly(const EditTarget& t) {
    if (t.line) return t.line->isReadOnly();
    if (t.plain) return t.plain->isReadOnly();
    // Callers pass only a valid target, so when line and plain are null the rich edit is set.
    return t.rich->isReadOnly();
}

bool hasSelection(const EditTarget& t) {
    if (t.line) return t.line->hasSelectedText();
    if (t.plain) return t.plain->textCursor().hasSelection();
    return t.rich->textCursor().hasSelection();
}

bool canUndo(const EditTarget& t) {
    if (t.line) return t.line->isUndoAvailable();
    if (t.plain) return t.plain->document()->isUndoAvailable();
    return t.rich->document()->isUndoAvailable();
}

template <class F>
void onFocused(F f) {
    const EditTarget t = focusedEdit();
    if (t.valid()) f(t);
}

}  // namespace

StandardEditActions::StandardEditActions(QObject* parent) : QObject(parent) {
    // Each action gets the standard shortcut for its role and, when triggered, looks up the
    // focused edit anew rather than keeping one.
    const auto make = [this](const char* utf8Caption, QKeySequence::StandardKey key, auto run) {
        auto* action = new QAction(qs(ansi(utf8Caption)), this);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [run] { onFocused(run); });
        return action;
    };
    cut = make("切り取り(&T)", QKeySequence::Cut, [](const EditTarget& t) {
        if (t.line)
            t.line->cut();
        else if (t.plain)
            t.plain->cut();
        else
            t.rich->cut();
    });
    copy = make("コピー(&C)", QKeySequence::Copy, [](const EditTarget& t) {
        if (t.line)
            t.line->copy();
        else if (t.plain)
            t.plain->copy();
        else
            t.rich->copy();
    });
    paste = make("貼り付け(&P)", QKeySequence::Paste, [](const EditTarget& t) {
        if (t.line)
            t.line->paste();
        else if (t.plain)
            t.plain->paste();
        else
            t.rich->paste();
    });
    selectAll = make("すべて選択(&A)", QKeySequence::SelectAll, [](const EditTarget& t) {
        if (t.line)
            t.line->selectAll();
        else if (t.plain)
            t.plain->selectAll();
        else
            t.rich->selectAll();
    });
    undo = make("元に戻す(&U)", QKeySequence::Undo, [](const EditTarget& t) {
        if (t.line)
            t.line->undo();
        else if (t.plain)
            t.plain->undo();
        else
            t.rich->undo();
    });
    del = make("削除(&D)", QKeySequence::Delete, [](const EditTarget& t) {
        if (t.line)
            t.line->del();
        else if (t.plain)
            t.plain->textCursor().removeSelectedText();
        else
            t.rich->textCursor().removeSelectedText();
    });
    // The edits handle Delete themselves; the menu item must not take the key from them.
    del->setShortcut(QKeySequence());
    // Focus changes are followed only when the running application is a QApplication; the call
    // below sets the states for the current focus at once.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &StandardEditActions::updateStates);
    updateStates();
}

void StandardEditActions::updateStates() {
    const EditTarget t = focusedEdit();
    const bool edit = t.valid();
    const bool writable = edit && !readOnly(t);
    const bool selection = edit && hasSelection(t);
    const QClipboard* clipboard = QGuiApplication::clipboard();
    cut->setEnabled(writable && selection);
    // Copy needs only a selection, so it stays enabled in read-only edits; cut, paste, undo and
    // delete also need a writable edit, and paste needs non-empty clipboard text.
    copy->setEnabled(selection);
    paste->setEnabled(writable && clipboard != nullptr && !clipboard->text().isEmpty());
    selectAll->setEnabled(edit);
    undo->setEnabled(writable && canUndo(t));
    del->setEnabled(writable && selection);
}

void StandardEditActions::watch(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &StandardEditActions::updateStates);
}

}  // namespace sorvane::platform
