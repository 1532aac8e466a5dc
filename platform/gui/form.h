#pragma once
// The form base: what the class library's forms did and Qt's widgets do not. A modal run that ends
// with a modal result, Enter and Esc offered to the children in creation order (once for a key
// held down), an activation hook, hide-on-close with a state callback, and tab stops switched at
// run time.

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/modal_result.h"

class QEventLoop;

namespace sorvane::platform {

// A control that may take Enter or Esc when the focused control leaves it (buttons: the active
// default button takes Enter; a button marked cancel takes Esc). The form asks the children that
// are enabled and visible, in creation order; the first that answers true has taken the key.
class DialogKeyTaker {
public:
    virtual ~DialogKeyTaker() = default;
    // key is Qt::Key_Return (Enter is passed as Key_Return too) or Qt::Key_Escape.
    virtual bool takeDialogKey(int key) = 0;
};

// The state a tool window reports when it only hides on close (the programs' state scheme:
// 1 not offered, 2 not built yet, 3 closed (hidden), 4 shown).
inline constexpr int kFormStateHidden = 3;
inline constexpr int kFormStateShown = 4;

// A main window is a Form with an AlignLayout (panel.h): its menu bar goes in through
// QLayout::setMenuBar (outside the aligned area), its StatusLine aligned to the bottom.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~Form() override;

    // Control name as the programs name it (the form's objectName).
    void setName(const std::string& name);
    std::string name() const;

    // Shows the form application-modal and runs until a modal result other than None is set or the
    // form is closed (closing gives Cancel). The form is hidden afterwards.
    ModalResult showModal();
    bool inModalRun() const noexcept { return loop_ != nullptr; }
    // r != None ends a running modal run with r (and is kept as the last result).
    void setModalResult(ModalResult r);
    ModalResult modalResult() const noexcept { return result_; }

    // Called each time the form becomes the active window.
    void setActivateHandler(std::function<void()> handler) { onActivate_ = std::move(handler); }

    // When set, closing only hides the form and calls the handler with kFormStateHidden;
    // showing it again calls the handler with kFormStateShown.
    void setHideOnClose(bool hide, std::function<void(int state)> stateHandler = {});
    bool hideOnClose() const noexcept { return hideOnClose_; }
    // Closes for real even when hide-on-close is set (the program's own way out).
    void closeForGood();

    // Offers a key to the children (creation order, depth first); true when one took it. A repeat
    // of a key held down (platform/app/held_keys.h) is offered to none: only its first press is.
    bool dispatchDialogKey(int key);

signals:
    void activated();
    void closedOrHidden();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ModalResult result_ = ModalResult::None;
    QEventLoop* loop_ = nullptr;
    bool hideOnClose_ = false;
    bool closingForGood_ = false;
    std::function<void(int)> stateHandler_;
    std::function<void()> onActivate_;
};

// --- tab order and tab stops --------------------------------------------------------------

// A control without a tab stop keeps taking focus by click but is skipped by Tab (the policy it
// had is remembered and given back when the tab stop returns).
void setTabStop(QWidget* control, bool on);
bool tabStop(const QWidget* control);
// Chains the tab order of the given controls in this order.
void setTabOrder(const std::vector<QWidget*>& order);

}  // namespace sorvane::platform
