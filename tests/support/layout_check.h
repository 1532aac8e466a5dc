#pragma once
// What of a window a user cannot read or reach: a shown label or button whose text is wider than
// the control, or a shown control that lies (partly) outside the control holding it. Controls
// inside a scrolled area are left out (they are meant to move under their view), and so are
// windows of their own (menus, dialogs). And what of a number box a user cannot read: its largest
// number wider or higher than its edit.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "platform/core/cp932.h"

namespace sorvane::testing {

namespace layout_check_detail {

inline bool insideScrolledArea(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget->parentWidget(); w != nullptr && w != window; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area != nullptr && area->viewport() == w)
            return true;
    }
    return false;
}

inline std::string nameOf(const QWidget* widget) {
    std::string name = widget->objectName().toStdString();
    if (name.empty()) name = widget->metaObject()->className();
    if (const auto* label = qobject_cast<const QLabel*>(widget); label != nullptr && !label->text().isEmpty())
        name += " \"" + label->text().toStdString() + "\"";
    return name;
}

// The text a control shows on one line and the room it has for it (0 when it shows none).
inline bool textAndRoom(const QWidget* widget, QString* text, int* room) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->wordWrap() || !label->pixmap().isNull()) return false;
        *text = label->text();
        *room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        return true;
    }
    if (const auto* button = qobject_cast<const controls::TplButton*>(widget)) {
        *text = platform::qs(button->CaptionA()->Caption());
        *room = button->width() - 2;  // the frame on both sides
        return true;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        *text = button->text();
        const bool indicator = qobject_cast<const QCheckBox*>(widget) != nullptr ||
                               qobject_cast<const QRadioButton*>(widget) != nullptr;
        *room =
            button->width() - (indicator ? button->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4 : 8);
        return true;
    }
    return false;
}

// Where a label's text stands (a label may be larger than its text); a button's whole face.
inline QRect inkRect(const QWidget* widget, const QString& text) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr) return widget->geometry();
    const QFontMetrics metrics(label->font());
    const QRect box = label->geometry();
    const int width = std::min(box.width(), metrics.horizontalAdvance(text));
    const int height = std::min(box.height(), metrics.height());
    const Qt::Alignment align = label->alignment();
    const int x = align & Qt::AlignRight     ? box.right() + 1 - width
                  : align & Qt::AlignHCenter ? box.x() + (box.width() - width) / 2
                                             : box.x();
    const int y = align & Qt::AlignBottom ? box.bottom() + 1 - height
                  : align & Qt::AlignTop  ? box.y()
                                          : box.y() + (box.height() - height) / 2;
    return QRect(x, y, width, height);
}

}  // namespace layout_check_detail

// One line for each control that cuts its text or lies outside its holder.
inline std::vector<std::string> unreadableControls(const QWidget& window) {
    using namespace layout_check_detail;
    std::vector<std::string> faults;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isWindow() || !widget->isVisibleTo(&window) || insideScrolledArea(widget, &window))
            continue;
        const QWidget* holder = widget->parentWidget();
        QString text;
        int room = 0;
        const bool hasText = textAndRoom(widget, &text, &room);
        text.remove(QLatin1Char('&'));
        const QRect ink = hasText ? inkRect(widget, text) : widget->geometry();
        if (holder != nullptr && !holder->rect().contains(ink))
            faults.push_back(nameOf(widget) + " lies outside " + nameOf(holder));
        if (!hasText || text.isEmpty()) continue;
        if (holder != nullptr) {
            for (const QWidget* other : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other == widget || other->isWindow() || !other->isVisibleTo(&window)) continue;
                QString otherText;
                int otherRoom = 0;
                const QRect otherInk = textAndRoom(other, &otherText, &otherRoom) ? inkRect(other, otherText)
                                                                                  : other->geometry();
                if (otherInk.intersects(ink))
                    faults.push_back(nameOf(widget) + " is covered by " + nameOf(other));
            }
        }
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int needed = QFontMetrics(widget->font()).horizontalAdvance(line);
            if (needed > room) {
                faults.push_back(nameOf(widget) + " cuts \"" + line.toStdString() + "\" (" +
                                 std::to_string(needed) + " pixels in " + std::to_string(room) + ")");
            }
        }
    }
    return faults;
}

// One line for each way `box`'s largest number does not fit its edit, in the edit's font.
inline std::vector<std::string> cutNumbers(const QSpinBox& box) {
    std::vector<std::string> faults;
    const QLineEdit* edit = box.findChild<QLineEdit*>();
    const QFontMetrics metrics(edit->font());
    const QString widest = QString::number(box.maximum());
    // A line edit keeps two pixels clear on each side of its text.
    const int room = edit->contentsRect().width() - 4;
    if (metrics.horizontalAdvance(widest) > room)
        faults.push_back(box.objectName().toStdString() + " cuts \"" + widest.toStdString() + "\" (" +
                         std::to_string(metrics.horizontalAdvance(widest)) + " pixels in " +
                         std::to_string(room) + ")");
    // The digits' own height: an edit may be lower than the font's line and still show them whole.
    if (metrics.tightBoundingRect(widest).height() > edit->contentsRect().height())
        faults.push_back(box.objectName().toStdString() + " is lower than its number");
    return faults;
}

}  // namespace sorvane::testing
