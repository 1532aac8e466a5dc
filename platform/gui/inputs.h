#pragma once
// Combo boxes, spin boxes and edits as the forms use them.

#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <functional>

class QComboBox;

namespace sorvane::platform {

// --- combo boxes -----------------------------------------------------------------------------

// A drop-down list (not editable) with the given items, at most `visibleRows` rows shown open.
void setupDropDownList(QComboBox* combo, const QStringList& items, int visibleRows = 8);
// Index -1 (or out of range) selects nothing; answers the index actually set.
int setComboIndex(QComboBox* combo, int index);
// Text of the selected item; "" when nothing is selected.
QString comboSelectedText(const QComboBox* combo);
// Editable combo with history: the text goes to the top of the list (an equal entry, compared
// exactly, moves there), the list is cut to `maxItems`, and the edit shows the text.
void addComboHistory(QComboBox* combo, const QString& text, int maxItems = 20);
QStringList comboItems(const QComboBox* combo);

// --- spin boxes ------------------------------------------------------------------------------

// An up-down box. A step hook runs before every step (arrows, keys, wheel): it may change this
// box's value and a neighbour's itself and answer true, else the ordinary step follows.
class StepSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit StepSpinBox(QWidget* parent = nullptr);
    StepSpinBox(int minimum, int maximum, int value, QWidget* parent = nullptr);

    using StepHook = std::function<bool(StepSpinBox& box, int steps)>;
    void setStepHook(StepHook hook) { hook_ = std::move(hook); }

    void stepBy(int steps) override;

private:
    StepHook hook_;
};

// A step hook that wraps from the maximum to the minimum and back, calling `carry` with +1 or -1
// on each wrap (season 8 -> 1 with the year + 1, month 1 -> 12 with the year - 1).
StepSpinBox::StepHook wrapWithCarry(std::function<void(int direction)> carry);

// --- edits -----------------------------------------------------------------------------------

class RightAlignedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit RightAlignedEdit(QWidget* parent = nullptr);
};

}  // namespace sorvane::platform
