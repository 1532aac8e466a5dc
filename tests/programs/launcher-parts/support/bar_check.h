#pragma once
// What a user sees of a tool bar: every control that is shown lies inside the bar and inside its
// window, none covers another, and a label, a drop-down list or a button is large enough for its
// text.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "platform/core/cp932.h"

namespace sorvane::testing {

// The faults of `bar`'s shown controls, one text each ("lblSize: cut", "edtSize covers lblSize").
inline std::vector<std::string> BarFaults(const QWidget& bar) {
    std::vector<std::string> faults;
    std::vector<const QWidget*> shown;
    for (const QObject* child : bar.children()) {
        const auto* control = qobject_cast<const QWidget*>(child);
        if (control != nullptr && control->isVisibleTo(&bar)) shown.push_back(control);
    }
    const QWidget& window = *bar.window();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const QWidget* control = shown[i];
        const std::string name = control->objectName().toStdString();
        const QRect place = control->geometry();
        const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), place.size());
        if (!bar.rect().contains(place) || !window.rect().contains(inWindow))
            faults.push_back(name + ": outside the bar or its window");
        const bool text = qobject_cast<const QLabel*>(control) != nullptr ||
                          qobject_cast<const QComboBox*>(control) != nullptr;
        if (text && place.width() < control->sizeHint().width()) faults.push_back(name + ": cut");
        const bool box = qobject_cast<const QLineEdit*>(control) != nullptr ||
                         qobject_cast<const QAbstractSpinBox*>(control) != nullptr;
        if (box && QFontMetrics(control->font()).height() > place.height() - 2)
            faults.push_back(name + ": text cut");
        if (const auto* button = qobject_cast<const controls::TplButton*>(control)) {
            const QFontMetrics metrics(button->font());
            const int captionWidth = metrics.horizontalAdvance(platform::qs(button->CaptionA()->Caption()));
            if (captionWidth + 4 > place.width() || metrics.height() > place.height())
                faults.push_back(name + ": caption cut");
        }
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[j]->geometry().intersects(place))
                faults.push_back(name + " and " + shown[j]->objectName().toStdString() + " overlap");
        }
    }
    return faults;
}

}  // namespace sorvane::testing
