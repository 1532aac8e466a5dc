/*
 * Implements the Form base. A modal run is built on a local QEventLoop, Enter and Esc are handed
 * to child controls, and the file also adds hide-on-close, an activation hook and tab-stop
 * switching. showModal stores the loop's address in loop_, and setModalResult, closeEvent and the
 * destructor end the loop through it, so a non-null loop_ is what marks a modal run. Key presses
 * pass through HeldKeys so that a held key acts once, and dispatchDialogKey then walks the
 * children through offerKey. setTabStop keeps a control's earlier focus policy in a dynamic
 * property so that turning the tab stop back on restores it.
 */
#include "platform/gui/form.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

#include "platform/app/held_keys.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

// Depth first, each parent's children in the order they were created.
bool offerKey(QWidget* parent, int key) {
    // Children that are windows are skipped, so a key never reaches another top-level form. A
    // hidden or disabled widget is skipped together with its whole subtree.
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || !widget->isVisible() || !widget->isEnabled()) continue;
        if (auto* taker = dynamic_cast<DialogKeyTaker*>(widget);
            taker != nullptr && taker->takeDialogKey(key))
            return true;
        // A taker that declines the key still has its own children offered it.
        if (offerKey(widget, key)) return true;
    }
    return false;
}

}  // namespace

Form::Form(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
    HeldKeys::instance();  // sees every press from now on
}

Form::~Form() {
    // Ending a running loop here lets showModal's exec return. showModal then finds its QPointer
    // null and returns Cancel without touching any member.
    if (loop_ != nullptr) loop_->exit(0);
}

void Form::setName(const std::string& name) {
    setObjectName(toQString(name));
}

std::string Form::name() const {
    return fromQString(objectName());
}

ModalResult Form::showModal() {
    // A nested call while a run is active returns None at once and leaves the outer run as it was.
    if (loop_ != nullptr) return ModalResult::None;  // already running modally
    result_ = ModalResult::None;
    const Qt::WindowModality previous = windowModality();
    const bool wasVisible = isVisible();
    if (wasVisible) hide();  // modality only applies when shown
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    QPointer<Form> self(this);
    show();
    raise();
    activateWindow();
    // A handler called during show or activation may already have set a result; in that case the
    // loop is never entered.
    if (result_ == ModalResult::None) loop.exec(QEventLoop::DialogExec);
    if (self.isNull()) return ModalResult::Cancel;  // destroyed while modal
    loop_ = nullptr;
    // A run that ended without a result counts as Cancel, and that value is written back so
    // modalResult() reports it afterwards.
    const ModalResult result = result_ == ModalResult::None ? ModalResult::Cancel : result_;
    result_ = result;
    hide();
    // The earlier modality comes back only after the hide, so it takes effect on the next show.
    setWindowModality(previous);
    return result;
}

void Form::setModalResult(ModalResult r) {
    result_ = r;
    if (r != ModalResult::None && loop_ != nullptr) loop_->exit(0);
}

void Form::setHideOnClose(bool hide, std::function<void(int)> stateHandler) {
    hideOnClose_ = hide;
    stateHandler_ = std::move(stateHandler);
}

void Form::closeForGood() {
    closingForGood_ = true;
    close();
    closingForGood_ = false;
}

bool Form::dispatchDialogKey(int key) {
    // Keypad Enter is folded into Return, so takers only ever handle two keys.
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    if (key != Qt::Key_Return && key != Qt::Key_Escape) return false;
    // A key held down takes its button once, on its first press.
    if (HeldKeys::instance().repeating(key)) return false;
    return offerKey(this, key);
}

void Form::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad modifier is masked out so that keypad Enter counts as plain; Shift+Enter or
    // Ctrl+Esc go to QWidget's handling instead.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)) {
        // A repeat of a key held down is taken and dropped: its first press did what it does.
        if (!HeldKeys::instance().firstPress(*event) || dispatchDialogKey(key)) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
    if (loop_ != nullptr) {
        // Closing a modal form answers Cancel unless a result is already set.
        if (result_ == ModalResult::None) result_ = ModalResult::Cancel;
        loop_->exit(0);
    }
    // closingForGood_ is true only inside closeForGood, so an ordinary close with hide-on-close
    // set only hides the form.
    if (hideOnClose_ && !closingForGood_) {
        event->ignore();
        hide();
        if (stateHandler_) stateHandler_(kFormStateHidden);
        emit closedOrHidden();
        return;
    }
    QWidget::closeEvent(event);
    // The signal is emitted only when the close was accepted.
    if (event->isAccepted()) emit closedOrHidden();
}

void Form::changeEvent(QEvent* event) {
    // ActivationChange arrives both when activation is gained and when it is lost; isActiveWindow
    // keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (onActivate_) onActivate_();
        emit activated();
    }
    QWidget::changeEvent(event);
}

void Form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only shows the program asks for report Shown; a show that comes from the window system, such
    // as un-minimising, calls no handler.
    if (hideOnClose_ && stateHandler_ && !event->spontaneous()) stateHandler_(kFormStateShown);
}

// --- tab order and tab stops --------------------------------------------------------------

namespace {
constexpr const char* kSavedPolicy = "sorvaneTabStopPolicy";
}

void setTabStop(QWidget* control, bool on) {
    const Qt::FocusPolicy policy = control->focusPolicy();
    const bool hasTab = (policy & Qt::TabFocus) != 0;
    // Returning early here keeps a second call that turns the tab stop off from overwriting the
    // saved policy with the reduced one.
    if (on == hasTab) return;
    if (!on) {
        control->setProperty(kSavedPolicy, static_cast<int>(policy));
        // StrongFocus contains ClickFocus and so becomes ClickFocus, while a policy of TabFocus
        // alone becomes NoFocus.
        control->setFocusPolicy((policy & Qt::ClickFocus) != 0 ? Qt::ClickFocus : Qt::NoFocus);
        return;
    }
    const QVariant saved = control->property(kSavedPolicy);
    // A control whose tab stop was never turned off by this function has no saved property and
    // gets StrongFocus.
    control->setFocusPolicy(saved.isValid() ? static_cast<Qt::FocusPolicy>(saved.toInt()) : Qt::StrongFocus);
}

bool tabStop(const QWidget* control) {
    return (control->focusPolicy() & Qt::TabFocus) != 0;
}

void setTabOrder(const std::vector<QWidget*>& order) {
    // Each adjacent pair is linked; with fewer than two controls nothing changes.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace sorvane::platform
