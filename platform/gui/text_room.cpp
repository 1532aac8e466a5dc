#include "platform/gui/text_room.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

namespace sorvane::platform {

void PanelTexts::addCaption(const QWidget& button, const QString& text) {
    const QFontMetrics metrics(button.font());
    caption = std::max(caption, metrics.horizontalAdvance(text));
    lineHeight = std::max(lineHeight, metrics.height());
}

void PanelTexts::addLabel(const QLabel& control) {
    label = std::max(label, QFontMetrics(control.font()).horizontalAdvance(control.text()));
}

void PanelTexts::addNumberBox(const QSpinBox& box) {
    // The size hint holds the widest number of the box's range, its frame and its arrows.
    spinWidth = std::max(spinWidth, box.sizeHint().width());
    addLine(box);
}

void PanelTexts::addLine(const QWidget& control) {
    lineHeight = std::max(lineHeight, QFontMetrics(control.font()).height());
}

}  // namespace sorvane::platform
