/*
 * Places a widget's aligned children: alignRects is the pure rule, taking each child's alignment,
 * present rectangle and visibility and answering the rectangle it gets. AlignLayout keeps its own
 * list of layout items with an Align each, feeds their present geometry into alignRects at every
 * setGeometry, and moves only the children whose rectangle changed. Panel creates one AlignLayout
 * in its constructor and adds a window colour and a centred caption drawn over its frame.
 */
#include "platform/gui/panel.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace sorvane::platform {

std::vector<QRect> alignRects(const QRect& client, const std::vector<AlignItem>& items) {
    // Results start as each present rect, so None children keep their place.
    std::vector<QRect> result(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        result[i] = items[i].current;
    int left = client.left();
    int top = client.top();
    // Exclusive edges are taken from width and height because QRect::right() and bottom() are
    // inclusive.
    int right = client.left() + client.width();   // exclusive
    int bottom = client.top() + client.height();  // exclusive

    // Top and Bottom take the full width first; Left and Right get only the height left between
    // them; Client fills what remains.
    const Align order[] = {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client};
    for (const Align align : order) {
        std::vector<std::size_t> group;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].align == align && !items[i].hidden) group.push_back(i);
        // Each group in order of the present position; ties keep the order the children were added.
        std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
            const QRect& ra = items[a].current;
            const QRect& rb = items[b].current;
            switch (align) {
                case Align::Top:
                    return ra.top() < rb.top();
                case Align::Bottom:
                    return ra.top() + ra.height() > rb.top() + rb.height();
                case Align::Left:
                    return ra.left() < rb.left();
                case Align::Right:
                    return ra.left() + ra.width() > rb.left() + rb.width();
                default:
                    return false;
            }
        });
        for (const std::size_t i : group) {
            const QRect& cur = items[i].current;
            // Clamped at 0 once earlier children use up the client area; the child still keeps its
            // own height or width.
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (align) {
                case Align::Top:
                    result[i] = QRect(left, top, width, cur.height());
                    top += cur.height();
                    break;
                case Align::Bottom:
                    result[i] = QRect(left, bottom - cur.height(), width, cur.height());
                    bottom -= cur.height();
                    break;
                case Align::Left:
                    result[i] = QRect(left, top, cur.width(), height);
                    left += cur.width();
                    break;
                case Align::Right:
                    result[i] = QRect(right - cur.width(), top, cur.width(), height);
                    right -= cur.width();
                    break;
                default:
                    // Every Client child gets the same remaining rectangle, so several of them
                    // overlap.
                    result[i] = QRect(left, top, width, height);
                    break;
            }
        }
    }
    // Hidden aligned children answer an empty rect; hidden None children keep their own.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].hidden && items[i].align != Align::None) result[i] = QRect();
    return result;
}

// --- AlignLayout -------------------------------------------------------------------------------

AlignLayout::AlignLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

AlignLayout::~AlignLayout() {
    // The layout owns its items and deletes them here; an item returned by takeAt is the caller's
    // to delete.
    for (Entry& e : entries_)
        delete e.item;
}

void AlignLayout::addWidget(QWidget* widget, Align align) {
    if (align == Align::None) {
        // QLayout::removeWidget finds the item through itemAt and takeAt below; the widget's
        // geometry is left as it is.
        removeWidget(widget);
        return;
    }
    // A widget already in the layout only changes group; no second item is made for it.
    for (Entry& e : entries_) {
        if (e.item->widget() == widget) {
            e.align = align;
            invalidate();
            return;
        }
    }
    // addChildWidget gives the widget to the layout's parent widget before its item is stored.
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), align});
    invalidate();
}

void AlignLayout::setAlign(QWidget* widget, Align align) {
    addWidget(widget, align);
}

Align AlignLayout::alignOf(const QWidget* widget) const {
    for (const Entry& e : entries_)
        if (e.item->widget() == widget) return e.align;
    return Align::None;
}

void AlignLayout::addItem(QLayoutItem* item) {
    // Items QLayout adds itself go to the Client group; no invalidate follows here.
    entries_.push_back({item, Align::Client});
}

QSize AlignLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const Entry& e : entries_) {
        QWidget* w = e.item->widget();
        // Only visible Top/Bottom heights and Left/Right widths are summed; Client children add
        // nothing, and the hint is at least 1 x 1.
        if (w == nullptr || w->isHidden()) continue;
        if (e.align == Align::Top || e.align == Align::Bottom) height += w->height();
        if (e.align == Align::Left || e.align == Align::Right) width += w->width();
    }
    return {std::max(width, 1), std::max(height, 1)};
}

QSize AlignLayout::minimumSize() const {
    // No minimum: the panel may shrink to nothing, and children then get clamped rectangles.
    return {0, 0};
}

void AlignLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    std::vector<AlignItem> items;
    items.reserve(entries_.size());
    for (const Entry& e : entries_) {
        QWidget* w = e.item->widget();
        // Widgets are measured by their own geometry and visibility, other items by their item
        // geometry and isEmpty.
        items.push_back({e.align, w != nullptr ? w->geometry() : e.item->geometry(),
                         w != nullptr ? w->isHidden() : e.item->isEmpty()});
    }
    const std::vector<QRect> rects = alignRects(contentsRect(), items);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // Hidden entries are skipped, so their empty rect is never applied and they keep their
        // last geometry.
        if (items[i].hidden) continue;
        if (QWidget* w = entries_[i].item->widget()) {
            // Setting geometry only on a change avoids needless move and resize events.
            if (w->geometry() != rects[i]) w->setGeometry(rects[i]);
        } else {
            entries_[i].item->setGeometry(rects[i]);
        }
    }
}

QLayoutItem* AlignLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? entries_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* AlignLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    // erase keeps the remaining entries in order, which alignRects uses to break ties.
    entries_.erase(entries_.begin() + index);
    return item;
}

int AlignLayout::count() const {
    return static_cast<int>(entries_.size());
}

// --- Panel ---------------------------------------------------------------------------------------

Panel::Panel(QWidget* parent) : QFrame(parent), layout_(new AlignLayout(this)) {
    // The AlignLayout made with this as parent became the panel's layout in the initialiser.
    setFrameShape(QFrame::NoFrame);
}

void Panel::setColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    // Without autoFillBackground the Window colour would not be painted behind the children.
    setAutoFillBackground(true);
}

QColor Panel::color() const {
    return palette().color(QPalette::Window);
}

void Panel::setCaption(const QString& caption) {
    // An equal caption causes no repaint.
    if (caption_ == caption) return;
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // The frame is painted first; the caption goes on top, centred in contentsRect.
    if (caption_.isEmpty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

}  // namespace sorvane::platform
