/*
 * Builds the right-aligned number edit and an up-down box that installs one as its own edit, then
 * sets alignment, separators and range.
 */
#include "programs/calforge/r_edit.h"

namespace sorvane::calforge {

TREdit::TREdit(QWidget* parent) : platform::RightAlignedEdit(parent) {}

TREditUpDown::TREditUpDown(int minimum, int maximum, QWidget* parent) : platform::StepSpinBox(parent) {
    edit_ = new TREdit(this);
    setLineEdit(edit_);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(false);
    setRange(minimum, maximum);
}

}  // namespace sorvane::calforge
