#pragma once
// What the texts of a panel of buttons and boxes need, measured in the fonts the controls show
// them in, and the room a control needs around a text. Windows whose tables of sizes give the
// controls too little room at the larger size classes (their fonts grow faster than the buttons)
// grow the buttons and boxes to these needs.

class QLabel;
class QSpinBox;
class QString;
class QWidget;

namespace sorvane::platform {

// Room a caption needs beside its text: the button's frame and a little air on each side.
inline constexpr int kCaptionRoom = 8;
// Room a line of text needs above and below it inside a button's, a box's or a list's frame.
inline constexpr int kLineRoom = 4;
// Room a label needs beside its text.
inline constexpr int kLabelRoom = 2;

// The texts' needs in pixels (0: nothing measured).
struct PanelTexts {
    int caption = 0;     // the widest caption a button shows or can show
    int label = 0;       // the widest label
    int spinWidth = 0;   // the widest number box showing its largest number whole, with its arrows
    int lineHeight = 0;  // the highest line of the buttons' and boxes' text

    // `caption` in `button`'s font; its line as well.
    void addCaption(const QWidget& button, const QString& caption);
    void addLabel(const QLabel& label);
    // The box's largest number with its arrows; its line as well.
    void addNumberBox(const QSpinBox& box);
    // A line of text in `control`'s font (a list, an edit).
    void addLine(const QWidget& control);

    // The width of a button that shows every caption whole.
    int buttonWidth() const noexcept { return caption + kCaptionRoom; }
    // The height of a button or a box that shows a line whole.
    int controlHeight() const noexcept { return lineHeight + kLineRoom; }
    // The width of a label that shows its text whole.
    int labelWidth() const noexcept { return label + kLabelRoom; }
};

}  // namespace sorvane::platform
