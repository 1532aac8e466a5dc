/*
 * Places a panel's direct children by object name from a table of boxes, skipping names with no
 * direct child, and answers the children it placed, in table order.
 */
#include "platform/gui/panel_boxes.h"

#include <QString>
#include <QWidget>

namespace sorvane::platform {

std::vector<QWidget*> placeNamedChildren(QWidget& panel, const std::vector<NamedBox>& boxes) {
    std::vector<QWidget*> placed;
    for (const NamedBox& box : boxes) {
        auto* control =
            panel.findChild<QWidget*>(QString::fromStdString(box.name), Qt::FindDirectChildrenOnly);
        if (control == nullptr) continue;
        control->setGeometry(box.left, box.top, box.width, box.height);
        placed.push_back(control);
    }
    return placed;
}

}  // namespace sorvane::platform
