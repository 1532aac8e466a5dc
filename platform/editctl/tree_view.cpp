/*
 * Wraps a one-column QTreeWidget as a tree of nodes that each carry code page 932 text and an int
 * in Qt::UserRole. Nodes are found by data, by their index in a pre-order walk, or by position.
 * Node dragging stays inside the widget: a left press records dragged_, the drag events accept
 * only drags from this view onto targets outside the dragged subtree, and the drop calls moveNode,
 * which keeps expanded states, and then emits nodeMoved. Drops are reported as copies, so the base
 * view never removes the rows itself.
 */
#include "platform/editctl/tree_view.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/gui/lists.h"

namespace sorvane::platform {

namespace {

// Read and written only through makeNode, nodeData and setNodeData.
constexpr int kDataRole = Qt::UserRole;

TreeView::Node* makeNode(std::string_view cp932Text, int data) {
    auto* node = new QTreeWidgetItem;
    node->setText(0, toQStringText(cp932Text));
    node->setData(0, kDataRole, data);
    return node;
}

// The expanded nodes of a subtree, root included.
void collectExpanded(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& out) {
    // Gathered before a node is taken out, so that moveNode can expand the same nodes again after
    // reinserting it.
    if (node->isExpanded()) out.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        collectExpanded(node->child(i), out);
}

}  // namespace

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setIndentation(19);
    showNodesWhole(this);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { emit nodeClicked(node); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { emit nodeDoubleClicked(node); });
}

// --- building --------------------------------------------------------------------------------------

void TreeView::clearNodes() {
    // Cleared first: clear() deletes every node, and a kept pointer would dangle.
    dragged_ = nullptr;
    clear();
}

TreeView::Node* TreeView::addTop(std::string_view cp932Text, int data) {
    Node* node = makeNode(cp932Text, data);
    addTopLevelItem(node);
    return node;
}

TreeView::Node* TreeView::addAfter(Node* sibling, std::string_view cp932Text, int data) {
    // A null sibling adds at the end of the top level, as a null parent does in addChild.
    if (sibling == nullptr) return addTop(cp932Text, data);
    Node* node = makeNode(cp932Text, data);
    if (Node* parent = sibling->parent()) {
        // Goes right after sibling, under the same parent or among the top-level items.
        parent->insertChild(parent->indexOfChild(sibling) + 1, node);
    } else {
        insertTopLevelItem(indexOfTopLevelItem(sibling) + 1, node);
    }
    return node;
}

TreeView::Node* TreeView::addChild(Node* parent, std::string_view cp932Text, int data) {
    if (parent == nullptr) return addTop(cp932Text, data);
    Node* node = makeNode(cp932Text, data);
    parent->addChild(node);
    return node;
}

int TreeView::nodeData(const Node* node) {
    // A null node reads as 0, as does a node whose role holds no int.
    return node == nullptr ? 0 : node->data(0, kDataRole).toInt();
}

void TreeView::setNodeData(Node* node, int data) {
    if (node != nullptr) node->setData(0, kDataRole, data);
}

std::string TreeView::nodeText(const Node* node) {
    // The shown text is converted back with best fit, so it may differ from the bytes given when
    // the node was made.
    return node == nullptr ? std::string() : fromQStringBestFit(node->text(0));
}

// --- finding ---------------------------------------------------------------------------------------

TreeView::Node* TreeView::nodeByData(int data) const {
    // Walks every node in pre-order, collapsed ones included; when several nodes share data, the
    // first one found wins. The const_cast is needed because the iterator takes a non-const
    // widget.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it != nullptr; ++it) {
        if (nodeData(*it) == data) return *it;
    }
    return nullptr;
}

TreeView::Node* TreeView::nodeAtIndex(int index) const {
    if (index < 0) return nullptr;
    int i = 0;
    // Uses the same pre-order walk as nodeCount and indexOfNode, so nodeAtIndex(indexOfNode(n)) is
    // n; an index out of range gives null.
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it != nullptr; ++it, ++i) {
        if (i == index) return *it;
    }
    return nullptr;
}

int TreeView::nodeCount() const {
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it != nullptr; ++it)
        ++count;
    return count;
}

int TreeView::indexOfNode(const Node* node) const {
    int i = 0;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(this)); *it != nullptr; ++it, ++i) {
        if (*it == node) return i;
    }
    // -1 for null or for a node that is not in this tree.
    return -1;
}

TreeView::Node* TreeView::nodeAtPoint(const QPoint& viewportPos) const {
    return itemAt(viewportPos);
}

TreeView::Node* TreeView::topVisibleNode() const {
    // At the left edge: the column is as wide as its widest node, which may be narrower than the view.
    return itemAt(QPoint(1, 1));
}

// Proper descendants only: a node is not a child tree of itself, so callers check equality
// separately.
bool TreeView::isChildTree(const Node* node, const Node* root) {
    if (node == nullptr || root == nullptr) return false;
    for (const Node* p = node->parent(); p != nullptr; p = p->parent()) {
        if (p == root) return true;
    }
    return false;
}

// --- selection and expanding ---------------------------------------------------------------------

TreeView::Node* TreeView::selectedNode() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? nullptr : items.front();
}

void TreeView::selectNode(Node* node) {
    if (node == nullptr) {
        clearSelection();
        return;
    }
    // Making it current moves the selection in single-selection mode; setSelected marks it even
    // so, and the scroll brings it into view.
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
}

void TreeView::expandAllNodes() {
    expandAll();
}

void TreeView::collapseAllNodes() {
    collapseAll();
}

void TreeView::expandNode(Node* node) {
    if (node != nullptr) node->setExpanded(true);
}

void TreeView::expandToDepth(Node* node, int depth) {
    if (node == nullptr) return;
    node->setExpanded(true);
    // Depth 1 expands only the node; each level below passes depth - 1, e.g. depth 2 expands the
    // node and each of its children.
    if (depth <= 1) return;
    for (int i = 0; i < node->childCount(); ++i)
        expandToDepth(node->child(i), depth - 1);
}

void TreeView::expandFromSelection(const std::vector<Node*>& tops, int depth) {
    Node* first = nodeAtIndex(0);
    if (first == nullptr) return;
    // With a selection other than the first node, only that subtree opens to depth; otherwise each
    // of tops opens one level less, so depth 1 opens none of them.
    Node* start = selectedNode() != nullptr ? selectedNode() : first;
    if (start != first) {
        expandToDepth(start, depth);
        return;
    }
    for (Node* top : tops)
        expandToDepth(top, depth - 1);
}

// --- look ------------------------------------------------------------------------------------------

void TreeView::setBold(Node* node, bool bold) {
    if (node == nullptr) return;
    // Starts from the widget font when the node is in a tree, so a bold node keeps the view's
    // size.
    QFont f = node->treeWidget() != nullptr ? node->treeWidget()->font() : node->font(0);
    f.setBold(bold);
    node->setFont(0, f);
}

void TreeView::setCharSize(int points) {
    if (points < 1) return;
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    for (QTreeWidgetItemIterator it(this); *it != nullptr; ++it) {
        // Only nodes with their own font, such as those from setBold, need the new size; the
        // others follow the widget font.
        if ((*it)->data(0, Qt::FontRole).isValid()) {
            QFont own = (*it)->font(0);
            own.setPointSize(points);
            (*it)->setFont(0, own);
        }
    }
}

// --- dragging nodes ------------------------------------------------------------------------------

void TreeView::setNodeDragging(bool on) {
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
    setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setAutoScroll(false);  // scrolling while dragging is ours: one node near the edges
}

bool TreeView::moveNode(Node* node, Node* target) {
    // Refuses a null node or a node of another tree.
    if (node == nullptr || node->treeWidget() != this) return false;
    Node* anchor = target;
    if (anchor == nullptr) {
        // A null target means after the last node in pre-order: the node becomes the last child of
        // that node's parent, or the last top-level item.
        anchor = nodeAtIndex(nodeCount() - 1);
        if (anchor == nullptr) return false;
    }
    // A node cannot be placed onto itself or inside its own subtree.
    if (anchor == node || isChildTree(anchor, node)) return false;

    std::vector<QTreeWidgetItem*> expanded;
    collectExpanded(node, expanded);
    const bool wasSelected = node->isSelected();
    if (Node* parent = node->parent()) {
        parent->takeChild(parent->indexOfChild(node));
    } else {
        takeTopLevelItem(indexOfTopLevelItem(node));
    }
    if (target != nullptr) {
        if (Node* parent = target->parent()) {
            // With a target, the node goes just before it under the target's parent; the index is
            // read after the removal, so it is current.
            parent->insertChild(parent->indexOfChild(target), node);
        } else {
            insertTopLevelItem(indexOfTopLevelItem(target), node);
        }
    } else if (Node* parent = anchor->parent()) {
        parent->addChild(node);
    } else {
        addTopLevelItem(node);
    }
    for (QTreeWidgetItem* item : expanded)
        item->setExpanded(true);
    if (wasSelected) selectNode(node);
    return true;
}

void TreeView::scrollNodes(int nodes) {
    QScrollBar* bar = verticalScrollBar();
    // In per-item scroll mode the bar's value counts nodes, so this scrolls by whole nodes.
    bar->setValue(bar->value() + nodes);
}

bool TreeView::dropAllowed(const Node* target) const {
    if (dragged_ == nullptr) return false;
    // A drop below the last node has no target and is allowed; moveNode then appends.
    if (target == nullptr) return true;
    return target != dragged_ && !isChildTree(target, dragged_);
}

void TreeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Node* under = itemAt(event->position().toPoint());
        // Dragging is armed only when there is more than one node; a press on empty space disarms
        // it.
        dragged_ = under != nullptr && nodeCount() > 1 ? under : nullptr;
    }
    QTreeWidget::mousePressEvent(event);
}

void TreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this && dragged_ != nullptr) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this || dragged_ == nullptr) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    Node* under = itemAt(pos);
    // Hovering over the top visible node scrolls up one node unless it is the first node; within 2
    // pixels of the bottom it scrolls down one unless the last node is already at the top.
    if (under != nullptr && under == topVisibleNode() && under != nodeAtIndex(0)) {
        scrollNodes(-1);
    } else if (pos.y() >= viewport()->height() - 2) {
        Node* last = nodeAtIndex(nodeCount() - 1);
        if (last != nullptr && last != topVisibleNode()) scrollNodes(1);
    }
    if (dropAllowed(under)) {
        event->setDropAction(Qt::CopyAction);  // the view must not remove the dragged rows itself
        event->accept();
    } else {
        event->ignore();
    }
}

void TreeView::dropEvent(QDropEvent* event) {
    if (event->source() != this || dragged_ == nullptr) {
        event->ignore();
        return;
    }
    Node* target = itemAt(event->position().toPoint());
    const bool allowed = dropAllowed(target);
    Node* moved = dragged_;
    // Cleared before the checks, so a refused drop also ends the drag.
    dragged_ = nullptr;
    if (!allowed) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // moveNode may still refuse, and nodeMoved is then not emitted.
    if (moveNode(moved, target)) emit nodeMoved(moved);
}

}  // namespace sorvane::platform
