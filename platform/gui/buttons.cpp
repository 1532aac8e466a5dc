/*
 * Button helpers for the forms. SpeedButtonGroup keeps at most one of its checkable buttons down,
 * both on user clicks and on setDown, and uses a flag so its own state changes do not feed back
 * into the click handler. ImageButton emits clicked when a left press and its release both happen
 * over the label. RadioGroup lays out its radio buttons in a grid, filling it column by column,
 * and reports the checked index. ClickSequence and HoverTracker watch another widget through an
 * event filter and turn its mouse events into signals without consuming them.
 */
#include "platform/gui/buttons.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <algorithm>

namespace sorvane::platform {

// --- SpeedButtonGroup ------------------------------------------------------------------------

SpeedButtonGroup::SpeedButtonGroup(QObject* parent, bool allowAllUp)
    : QObject(parent), allowAllUp_(allowAllUp) {}

void SpeedButtonGroup::addButton(QAbstractButton* button) {
    // Adding a button twice does nothing; a button that is already checked when added becomes the
    // down one.
    if (std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end()) return;
    button->setCheckable(true);
    buttons_.push_back(button);
    connect(button, &QAbstractButton::clicked, this, [this, button] { clicked(button); });
    // A destroyed button is dropped from the list, and if it was down, no button is down
    // afterwards; changed is not emitted.
    connect(button, &QObject::destroyed, this, [this, button] {
        buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), button), buttons_.end());
        if (down_ == button) down_ = nullptr;
    });
    if (button->isChecked()) setDown(button);
}

void SpeedButtonGroup::clicked(QAbstractButton* button) {
    if (updating_) return;
    // The click has already toggled the button.
    if (button->isChecked()) {
        setDown(button);
    } else if (allowAllUp_) {
        setDown(nullptr);
    } else {
        // Without allowAllUp, a click that raised the down button is undone: the button is checked
        // again and down_ stays as it was.
        updating_ = true;
        button->setChecked(true);
        updating_ = false;
    }
}

void SpeedButtonGroup::setDown(QAbstractButton* button) {
    // Raising all buttons is ignored when it is not allowed; changed fires only when the down
    // button really changes, so repeating setDown with the current one emits nothing.
    if (button == nullptr && !allowAllUp_) return;
    updating_ = true;
    for (QAbstractButton* b : buttons_)
        b->setChecked(b == button);
    updating_ = false;
    if (down_ != button) {
        down_ = button;
        emit changed(button);
    }
}

QAbstractButton* SpeedButtonGroup::down() const {
    return down_;
}

// --- ImageButton ---------------------------------------------------------------------------------

ImageButton::ImageButton(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs the left press to have started here and the release to fall inside the label,
    // so dragging off before releasing cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click && isEnabled()) emit clicked();
}

// --- RadioGroup -----------------------------------------------------------------------------------

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), grid_(new QGridLayout(this)) {}

std::pair<int, int> RadioGroup::cell(int index, int count, int columns) noexcept {
    const int cols = std::max(1, columns);
    // Fills column by column: 5 items in 2 columns give 3 rows, so item 2 goes to row 2, column 0
    // and item 4 to row 1, column 1. Columns below 1 count as 1.
    const int rows = std::max(1, (count + cols - 1) / cols);
    return {index % rows, index / rows};
}

void RadioGroup::setItems(const QStringList& items) {
    // The checked index is read before the old buttons are deleted, and it is restored only if the
    // new list is long enough.
    const int keep = itemIndex();
    for (QRadioButton* b : buttons_)
        delete b;
    buttons_.clear();
    for (const QString& text : items) {
        auto* b = new QRadioButton(text, this);
        const int index = static_cast<int>(buttons_.size());
        // Each handler keeps its button's position, and only the button being checked reports, so
        // one change of selection emits once.
        connect(b, &QRadioButton::toggled, this, [this, index](bool on) {
            if (on) emit itemIndexChanged(index);
        });
        buttons_.push_back(b);
    }
    rebuild();
    if (keep >= 0 && keep < static_cast<int>(buttons_.size()))
        buttons_[static_cast<std::size_t>(keep)]->setChecked(true);
}

QStringList RadioGroup::items() const {
    QStringList list;
    for (const QRadioButton* b : buttons_)
        list << b->text();
    return list;
}

void RadioGroup::setColumns(int columns) {
    columns_ = std::max(1, columns);
    rebuild();
}

void RadioGroup::rebuild() {
    const int count = static_cast<int>(buttons_.size());
    // All buttons are taken out first and then put back at their new cells, so a change in the
    // column count moves every one of them.
    for (int i = 0; i < count; ++i)
        grid_->removeWidget(buttons_[static_cast<std::size_t>(i)]);
    for (int i = 0; i < count; ++i) {
        const auto [row, column] = cell(i, count, columns_);
        grid_->addWidget(buttons_[static_cast<std::size_t>(i)], row, column);
    }
}

int RadioGroup::itemIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

void RadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // None checked: auto-exclusive buttons cannot all be unchecked without this.
    for (QRadioButton* b : buttons_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

// --- ClickSequence ----------------------------------------------------------------------------------

ClickSequence::ClickSequence(QWidget* target) : QObject(target) {
    target->installEventFilter(this);
}

bool ClickSequence::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                swallowRelease_ = true;
                emit doubleClicked();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // Qt delivers the double-click between the second press and its release; the first
                // release already gave clicked, and this flag keeps the second release silent.
                if (swallowRelease_) {
                    swallowRelease_ = false;
                } else {
                    emit clicked();
                }
            }
            break;
        default:
            break;
    }
    // The base filter lets every event go on to the target.
    return QObject::eventFilter(watched, event);
}

// --- HoverTracker -----------------------------------------------------------------------------------

HoverTracker::HoverTracker(QWidget* target) : QObject(target) {
    target->setAttribute(Qt::WA_Hover);
    target->installEventFilter(this);
}

bool HoverTracker::eventFilter(QObject* watched, QEvent* event) {
    // inside_ keeps a repeated Enter or Leave from emitting twice.
    if (event->type() == QEvent::Enter && !inside_) {
        inside_ = true;
        emit entered();
    } else if (event->type() == QEvent::Leave && inside_) {
        inside_ = false;
        emit left();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvane::platform
