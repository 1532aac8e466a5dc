/*
 * Drives the number boxes. The edit's textEdited and editingFinished signals and the arrows'
 * clicks reach handlers that use ClassifyNumber to judge the text against the range. They either
 * pass an in-range value to onValue or restore lastGood_ through putBack. setValue and every
 * accepted typed value update lastGood_, so it always holds the last value shown or acted on.
 */
#include "programs/calmira/number_box.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>

#include "controls/button/pl_button.h"
#include "lib/cmn/make_button.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::calmira {

using platform::ansi;
using platform::IntToStr;

namespace {

// Counts decimal digits, so 366 gives 3. A value of 0, or any negative value, gives 1.
int digitsOf(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

NumberInput ClassifyNumber(std::string_view text, int minimum, int maximum, int maxDigits, int* value) {
    if (text.empty()) return NumberInput::Empty;
    long long v = 0;
    for (const char c : text) {
        // The bound is checked before multiplying, so a long run of digits cannot overflow; any
        // text of eight or more digits is OutOfRange.
        if (c < '0' || c > '9' || v > 1'000'000) return NumberInput::OutOfRange;
        v = v * 10 + (c - '0');
    }
    // The value is written even when it is out of range, so that textEdited can hand it to
    // adjustTyped.
    if (value != nullptr) *value = static_cast<int>(v);
    if (v >= minimum && v <= maximum) return NumberInput::InRange;
    // A low value waits only if another digit can still follow and the value times ten stays
    // within the maximum. For range 10..12, "1" is Incomplete but "2" is OutOfRange, because 20 >
    // 12.
    if (v < minimum && static_cast<int>(text.size()) < maxDigits && v * 10 <= maximum)
        return NumberInput::Incomplete;
    return NumberInput::OutOfRange;
}

NumberBox::NumberBox(QWidget* parent, const char* editName, int minimum, int maximum, std::string subject)
    : QWidget(parent) {
    edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(editName));
    up = lib::makeButton(this, std::string(editName) + "Up", ansi("▲"));
    down = lib::makeButton(this, std::string(editName) + "Down", ansi("▼"));
    setRange(minimum, maximum, std::move(subject));
    lastGood_ = minimum;
    // Qt emits textEdited only for user edits, not for setText, so setValue and putBack do not
    // re-enter this handler.
    connect(edit, &QLineEdit::textEdited, this, [this] { textEdited(); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { editingFinished(); });
    connect(up, &controls::TplButton::clicked, this, [this] { step(1); });
    connect(down, &controls::TplButton::clicked, this, [this] { step(-1); });
}

void NumberBox::setRange(int minimum, int maximum, std::string subject) {
    minimum_ = minimum;
    maximum_ = maximum;
    maxDigits_ = digitsOf(maximum);
    subject_ = std::move(subject);
    // Only up to maxDigits_ digits can be typed, so a maximum of 366 allows three. Each call
    // installs a fresh validator owned by the edit.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits_)), edit));
}

void NumberBox::setValue(int value) {
    lastGood_ = value;
    edit->setText(QString::number(value));
}

std::optional<int> NumberBox::value() const {
    int v = 0;
    if (ClassifyNumber(platform::fromQString(edit->text()), minimum_, maximum_, maxDigits_, &v) !=
        NumberInput::InRange)
        return std::nullopt;
    return v;
}

void NumberBox::place(int left, int top, int editWidth, int height) {
    setGeometry(left, top, editWidth + 12, height);
    edit->setGeometry(0, 0, editWidth, height);
    // Each arrow is 12 pixels wide. With an odd height the lower arrow takes the extra pixel, so a
    // height of 21 gives 10 and 11.
    up->setGeometry(editWidth, 0, 12, height / 2);
    down->setGeometry(editWidth, height / 2, 12, height - height / 2);
    // The arrows fit their half of the box's height.
    for (controls::TplButton* arrow : {up, down}) {
        QFont font = arrow->font();
        // A height of 21 gives a pixel size of 7; small heights stop at 5.
        font.setPixelSize(std::max(5, height / 2 - 3));
        arrow->setFont(font);
    }
}

void NumberBox::putBack(bool withMessage) {
    edit->setText(QString::number(lastGood_));
    if (withMessage)
        platform::information(subject_ + ansi("は") + IntToStr(minimum_) + ansi("から") + IntToStr(maximum_) +
                              ansi("までの数字で入力してください。"));
}

void NumberBox::textEdited() {
    const std::string text = platform::fromQString(edit->text());
    int v = 0;
    const NumberInput input = ClassifyNumber(text, minimum_, maximum_, maxDigits_, &v);
    if (input == NumberInput::Empty) return;
    // The adjusted value wins only when it differs from the typed one and lies in range. Otherwise
    // the typed value is judged as it is.
    if (adjustTyped) {
        const int adjusted = adjustTyped(v);
        if (adjusted != v && adjusted >= minimum_ && adjusted <= maximum_) {
            setValue(adjusted);
            if (onValue) onValue(adjusted);
            return;
        }
    }
    switch (input) {
        case NumberInput::InRange:
            lastGood_ = v;
            if (onValue) onValue(v);
            return;
        case NumberInput::OutOfRange:
            putBack(true);
            return;
        // Incomplete: nothing happens yet, because more digits may come.
        default:
            return;
    }
}

// Leaving the box with incomplete or out-of-range text brings back lastGood_ with the message. An
// empty box gets lastGood_ back without one.
void NumberBox::editingFinished() {
    int v = 0;
    switch (ClassifyNumber(platform::fromQString(edit->text()), minimum_, maximum_, maxDigits_, &v)) {
        case NumberInput::InRange:
            return;
        case NumberInput::Empty:
            putBack(false);
            return;
        case NumberInput::Incomplete:
        case NumberInput::OutOfRange:
            putBack(true);
            return;
    }
}

void NumberBox::step(int direction) {
    if (onStep) {
        onStep(direction);
        return;
    }
    // Steps from the shown value, or from lastGood_ if the shown text is not in range. At the
    // maximum, a step up stays at the maximum and still calls onValue.
    const int current = value().value_or(lastGood_);
    const int next = std::clamp(current + direction, minimum_, maximum_);
    setValue(next);
    if (onValue) onValue(next);
}

}  // namespace sorvane::calmira
