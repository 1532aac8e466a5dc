#pragma once
// The number boxes of the calendar window (character size, year, season or month): digits only,
// a pair of arrows beside the edit, and a value inside a range. A value typed in range acts at
// once; one above the range, or below it once no more digits can follow, is put back with a
// message in Japanese; an empty box does nothing and gets its value back when it is left.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QLineEdit;

namespace sorvane::controls {
class TplButton;
}

namespace sorvane::calmira {

// What a box's text means for the range minimum..maximum (at most `maxDigits` digits).
enum class NumberInput {
    Empty,       // nothing typed
    InRange,     // a value to act on
    Incomplete,  // below the range but more digits may follow
    OutOfRange,  // to be put back
};
NumberInput ClassifyNumber(std::string_view text, int minimum, int maximum, int maxDigits, int* value);

class NumberBox final : public QWidget {
    Q_OBJECT
public:
    // `subject` names the box in its message ("年", "季", "月", "文字の大きさ").
    NumberBox(QWidget* parent, const char* editName, int minimum, int maximum, std::string subject);

    QLineEdit* edit = nullptr;
    controls::TplButton* up = nullptr;
    controls::TplButton* down = nullptr;

    // Shows `value` without acting on it.
    void setValue(int value);
    std::optional<int> value() const;
    void setRange(int minimum, int maximum, std::string subject);
    int minimum() const noexcept { return minimum_; }
    int maximum() const noexcept { return maximum_; }
    // Places the edit `editWidth` wide and the arrows right of it, `height` high.
    void place(int left, int top, int editWidth, int height);

    // A value typed in range, or stepped to by the arrows.
    std::function<void(int value)> onValue;
    // Maps a typed number before the range check (the season box turns 0 and 9 into 8 and 1).
    std::function<int(int typed)> adjustTyped;
    // An arrow step (+1 or -1); when set it replaces the plain step within the range.
    std::function<void(int direction)> onStep;

    // The handlers of the edit and the arrows.
    void textEdited();
    void editingFinished();
    void step(int direction);

private:
    void putBack(bool withMessage);

    int minimum_ = 0;
    int maximum_ = 0;
    int maxDigits_ = 1;
    std::string subject_;
    int lastGood_ = 0;
};

}  // namespace sorvane::calmira
