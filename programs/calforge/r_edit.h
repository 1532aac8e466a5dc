#pragma once
// TREdit: the right-aligned number edit of the year and season fields, and the up-down box that
// carries it as its edit (arrows, keys and wheel step through the box's step hook).

#include "platform/gui/inputs.h"

namespace sorvane::calforge {

class TREdit final : public platform::RightAlignedEdit {
    Q_OBJECT
public:
    explicit TREdit(QWidget* parent = nullptr);
};

class TREditUpDown final : public platform::StepSpinBox {
    Q_OBJECT
public:
    // An up-down box from `minimum` to `maximum`, without thousands separators, whose edit is
    // a TREdit.
    TREditUpDown(int minimum, int maximum, QWidget* parent = nullptr);

    TREdit* edit() const noexcept { return edit_; }

private:
    TREdit* edit_ = nullptr;
};

}  // namespace sorvane::calforge
