#include "platform/gui/splitter.h"

#include <QResizeEvent>
#include <algorithm>

namespace sorvane::platform {

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(3);
    setChildrenCollapsible(false);
}

int Splitter::firstPaneSize() const {
    if (pending_ >= 0) return pending_;
    const QList<int> s = sizes();
    return s.isEmpty() ? 0 : s.front();
}

void Splitter::setFirstPaneSize(int size) {
    if (count() < 2) return;
    // The first pane keeps its size when the splitter grows or shrinks; the others take the change.
    setStretchFactor(0, 0);
    for (int i = 1; i < count(); ++i)
        setStretchFactor(i, 1);
    QList<int> s = sizes();
    int room = 0;
    for (int v : s)
        room += v;
    if (room <= 0) {
        // Not laid out yet (its width is still the default one): applied at the first resize,
        // when the panes have their room.
        pending_ = size;
        return;
    }
    const int first = std::clamp(size, 0, room);
    s[0] = first;
    int rest = room - first;
    for (qsizetype i = 1; i < s.size(); ++i) {
        s[i] = i + 1 == s.size() ? rest : std::min(s[i], rest);
        rest -= s[i];
    }
    setSizes(s);
    pending_ = -1;
}

int Splitter::keptSize(Qt::Orientation orientation) const noexcept {
    return orientation == Qt::Horizontal ? keptHorizontal_ : keptVertical_;
}

void Splitter::switchOrientation(Qt::Orientation to) {
    if (to == orientation()) return;
    (orientation() == Qt::Horizontal ? keptHorizontal_ : keptVertical_) = firstPaneSize();
    const int restore = keptSize(to);
    setOrientation(to);
    if (restore >= 0) setFirstPaneSize(restore);
}

void Splitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    if (pending_ >= 0) setFirstPaneSize(pending_);
}

}  // namespace sorvane::platform
