/*
 * Helpers for combo boxes: drop-down setup, index setting that is checked against the bounds,
 * selected text, and a history list with the most recent entry first. StepSpinBox lets a hook
 * replace its stepping, and wrapWithCarry builds a hook that wraps at either end and reports each
 * wrap through a carry callback.
 */
#include "platform/gui/inputs.h"

#include <QComboBox>

namespace sorvane::platform {

void setupDropDownList(QComboBox* combo, const QStringList& items, int visibleRows) {
    combo->setEditable(false);
    combo->clear();
    combo->addItems(items);
    combo->setMaxVisibleItems(std::max(1, visibleRows));
    // A freshly filled list starts with nothing selected.
    combo->setCurrentIndex(-1);
}

int setComboIndex(QComboBox* combo, int index) {
    // An index out of range clears the selection instead of keeping the old one.
    if (index < 0 || index >= combo->count()) index = -1;
    combo->setCurrentIndex(index);
    return combo->currentIndex();
}

QString comboSelectedText(const QComboBox* combo) {
    const int index = combo->currentIndex();
    return index < 0 ? QString() : combo->itemText(index);
}

void addComboHistory(QComboBox* combo, const QString& text, int maxItems) {
    if (text.isEmpty()) return;
    // The match is exact and case-sensitive; an earlier copy is removed, so the text appears once
    // and moves to the top.
    const int existing = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing >= 0) combo->removeItem(existing);
    combo->insertItem(0, text);
    // maxItems of 0 or less means no limit; otherwise the oldest entries at the bottom are
    // dropped.
    while (maxItems > 0 && combo->count() > maxItems)
        combo->removeItem(combo->count() - 1);
    combo->setCurrentIndex(0);
    if (combo->isEditable()) combo->setEditText(text);
}

QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// --- spin boxes ------------------------------------------------------------------------------

StepSpinBox::StepSpinBox(QWidget* parent) : QSpinBox(parent) {}

StepSpinBox::StepSpinBox(int minimum, int maximum, int value, QWidget* parent) : QSpinBox(parent) {
    setRange(minimum, maximum);
    setValue(value);
}

void StepSpinBox::stepBy(int steps) {
    // A hook that answers true replaces the default stepping entirely.
    if (hook_ && hook_(*this, steps)) return;
    QSpinBox::stepBy(steps);
}

StepSpinBox::StepHook wrapWithCarry(std::function<void(int)> carry) {
    return [carry = std::move(carry)](StepSpinBox& box, int steps) {
        int value = box.value();
        // Steps are taken one at a time, so a multi-step can wrap more than once. Example: in
        // range 0..59, value 58 stepped by +3 goes to 59, then 0 with carry(+1), then 1.
        for (int i = 0; i < std::abs(steps); ++i) {
            if (steps > 0) {
                if (value >= box.maximum()) {
                    value = box.minimum();
                    if (carry) carry(+1);
                } else {
                    ++value;
                }
            } else {
                if (value <= box.minimum()) {
                    value = box.maximum();
                    if (carry) carry(-1);
                } else {
                    --value;
                }
            }
        }
        // The value is set once, after all steps, so only the final value reaches the box, while
        // carry may already have been called several times.
        box.setValue(value);
        return true;
    };
}

RightAlignedEdit::RightAlignedEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace sorvane::platform
