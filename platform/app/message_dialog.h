#pragma once
// The message box the real dialog service shows. It fits the screen it stands on, whatever it is
// given to say:
// - the text wraps at the box's width, between words where it can and anywhere where it must (a
//   path has no blanks to break at), and is never cut at the box's edge;
// - a text too long for the screen is shown whole in a scrolling area with its scroll bar in view;
// - the box and its frame stay inside the free area of the screen (one that holds the point it is
//   asked to stand at, else the screen of the window in front, else the primary screen);
// - its buttons carry their Japanese words, set here, so no translation file is needed;
// - entries of a list (MessageRequest::items) follow the text, one paragraph each (with a bullet
//   where there are several); a name in 「」 in them is never broken across lines while a line of
//   the screen can hold it, and the box is made wide enough for the widest name the screen allows.

#include <QDialog>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/dialogs.h"

class QAbstractButton;
class QTextEdit;

namespace sorvane::platform {

// The Japanese word of a button as a message box shows it ("はい(&Y)"), UTF-8; empty for None.
QString buttonText(ModalResult result);

class MessageDialog final : public QDialog {
    Q_OBJECT

public:
    explicit MessageDialog(const MessageRequest& request, QWidget* parent = nullptr);

    // Shows the box modally and answers the button chosen; a box closed without one (Escape, the
    // close button) answers Cancel, or its one button, or No where it has No and no Cancel.
    ModalResult run();

    // The area that shows the text.
    QTextEdit* textArea() const noexcept { return text_; }
    // The buttons in the order shown, with their answers.
    const std::vector<std::pair<QAbstractButton*, ModalResult>>& answers() const noexcept { return answers_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The entries of the list, after the text.
    void addItems(const std::vector<std::string>& items);
    void fitToScreen();
    void place();
    ModalResult closedAnswer() const;

    MessageRequest request_;
    QTextEdit* text_ = nullptr;
    std::vector<std::pair<QAbstractButton*, ModalResult>> answers_;
    QRect area_;
    int widestName_ = 0;  // the widest name in 「」 of the list, with its indent
    bool placedShown_ = false;
};

}  // namespace sorvane::platform
