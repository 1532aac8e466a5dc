#pragma once
// The tree view of the windows' tables of contents and start lists: nodes with a text and an
// integer (the entry number), built in document order, read-only labels, click and double-click
// apart, expanding to a depth, and moving a node by dragging inside the tree (in front of the node
// under the drop point as its previous sibling, or at the end as the last node's last sibling).
//
// Nodes are QTreeWidgetItem pointers. Clearing the tree deletes every node: pointers kept from
// before are invalid afterwards.

#include <QTreeWidget>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

class TreeView : public QTreeWidget {
    Q_OBJECT
public:
    using Node = QTreeWidgetItem;

    explicit TreeView(QWidget* parent = nullptr);

    // --- building ----------------------------------------------------------------------------

    void clearNodes();
    // A top-level node after the last one.
    Node* addTop(std::string_view cp932Text, int data);
    // A node after `sibling` under the same parent (a top-level node after the last when null).
    Node* addAfter(Node* sibling, std::string_view cp932Text, int data);
    // The last child of `parent` (a top-level node when null).
    Node* addChild(Node* parent, std::string_view cp932Text, int data);

    static int nodeData(const Node* node);
    static void setNodeData(Node* node, int data);
    static std::string nodeText(const Node* node);

    // --- finding -----------------------------------------------------------------------------

    // First node in document order whose data is `data`; null when none.
    Node* nodeByData(int data) const;
    // The n-th node (0-based) in document order (expanded or not); null when out of range.
    Node* nodeAtIndex(int index) const;
    int nodeCount() const;
    // Position of the node in document order, -1 when it is not in this tree.
    int indexOfNode(const Node* node) const;
    // Node at a point of the viewport; null when none.
    Node* nodeAtPoint(const QPoint& viewportPos) const;
    // The first node visible at the top of the viewport; null when the tree is empty.
    Node* topVisibleNode() const;
    // True when `node` lies inside the subtree of `root` (root itself excluded).
    static bool isChildTree(const Node* node, const Node* root);

    // --- selection and expanding --------------------------------------------------------------

    Node* selectedNode() const;
    // Selects the node (null: none) and scrolls it into view.
    void selectNode(Node* node);
    void expandAllNodes();
    void collapseAllNodes();
    void expandNode(Node* node);
    // Expands `node` and its descendants down to `depth` levels below it (depth <= 1: the node only).
    void expandToDepth(Node* node, int depth);
    // The contents' expand command: the selected node (none: the first node) `depth` levels deep;
    // from the first node (the document's own entry) each of `tops` goes depth - 1 levels deep.
    void expandFromSelection(const std::vector<Node*>& tops, int depth);

    // --- look --------------------------------------------------------------------------------

    static void setBold(Node* node, bool bold);
    // Font size in points of every node.
    void setCharSize(int points);

    // --- dragging nodes ----------------------------------------------------------------------

    // Moving nodes by dragging inside the tree (off by default).
    void setNodeDragging(bool on);
    // Moves `node` in front of `target` as its previous sibling, or, when target is null, to the end
    // as the last sibling of the tree's last node (in document order). Refused (false) when target
    // (or, for the end, the last node) is the node or lies inside its subtree. Expanded nodes of the
    // moved subtree stay expanded.
    bool moveNode(Node* node, Node* target);
    // Scrolls by one node (positive: down).
    void scrollNodes(int nodes);

signals:
    // A click on a node (selection already changed) and a double-click, apart.
    void nodeClicked(QTreeWidgetItem* node);
    void nodeDoubleClicked(QTreeWidgetItem* node);
    // After a drop has moved a node.
    void nodeMoved(QTreeWidgetItem* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool dropAllowed(const Node* target) const;
    Node* dragged_ = nullptr;
};

}  // namespace sorvane::platform
