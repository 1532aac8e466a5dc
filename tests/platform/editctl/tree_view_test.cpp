/*
 * Tests TreeView, a tree of Qt tree items whose nodes carry code page 932 text and an integer data
 * value. A shared Fixture builds a small tree through addTop, addChild and addAfter. documentOrder
 * flattens the tree by index, so that the result of a build or a move can be checked in one
 * comparison. Further tests cover lookup by index and data, moves that carry whole subtrees,
 * expansion to a depth or from the selection, a long heading that scrolls sideways, click signals,
 * and the font of bold nodes.
 */
#include "platform/editctl/tree_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "platform/core/cp932.h"

namespace sp = sorvane::platform;
using sp::ansi;
using sp::TreeView;

namespace {

// Index order is pre-order and includes collapsed nodes: the fixture expands nothing, yet all six
// names appear.
std::vector<std::string> documentOrder(const TreeView& tree) {
    std::vector<std::string> texts;
    for (int i = 0; i < tree.nodeCount(); ++i)
        texts.push_back(TreeView::nodeText(tree.nodeAtIndex(i)));
    return texts;
}

// A: A1 (A1a), A2; B; C
struct Fixture {
    TreeView tree;
    // Data values 1 to 6 follow document order, so lookups by data can be checked by number.
    TreeView::Node* a = tree.addTop("A", 1);
    TreeView::Node* a1 = tree.addChild(a, "A1", 2);
    TreeView::Node* a1a = tree.addChild(a1, "A1a", 3);
    // addAfter makes A2 the next sibling of A1, so in document order it comes after A1's whole
    // subtree.
    TreeView::Node* a2 = tree.addAfter(a1, "A2", 4);
    TreeView::Node* b = tree.addTop("B", 5);
    TreeView::Node* c = tree.addAfter(b, "C", 6);
};

TEST(TreeView, BuildsAndFindsInDocumentOrder) {
    Fixture f;
    EXPECT_EQ(documentOrder(f.tree), (std::vector<std::string>{"A", "A1", "A1a", "A2", "B", "C"}));
    EXPECT_EQ(f.tree.nodeCount(), 6);
    EXPECT_EQ(f.tree.nodeByData(4), f.a2);
    EXPECT_EQ(f.tree.nodeByData(99), nullptr);
    // B is at index 4 because A, A1, A1a and A2 come before it.
    EXPECT_EQ(f.tree.indexOfNode(f.b), 4);
    EXPECT_EQ(f.tree.nodeAtIndex(6), nullptr);
    // Indexes past either end give nullptr rather than failing.
    EXPECT_EQ(f.tree.nodeAtIndex(-1), nullptr);
    EXPECT_EQ(TreeView::nodeData(f.a1a), 3);
    // setNodeData is static and acts on the node alone, yet nodeByData finds the new value at
    // once.
    TreeView::setNodeData(f.a1a, 30);
    EXPECT_EQ(f.tree.nodeByData(30), f.a1a);
    // isChildTree(x, y) holds only when x lies strictly below y; a node is not in its own subtree.
    EXPECT_TRUE(TreeView::isChildTree(f.a1a, f.a));
    EXPECT_FALSE(TreeView::isChildTree(f.a, f.a));
    EXPECT_FALSE(TreeView::isChildTree(f.b, f.a));

    auto* jp = f.tree.addChild(f.c, ansi("日本語の見出し"), 7);
    EXPECT_EQ(TreeView::nodeText(jp), ansi("日本語の見出し"));
    // The node's Qt text holds the same heading converted to UTF-8.
    EXPECT_EQ(jp->text(0), QString::fromUtf8("日本語の見出し"));

    // After clearNodes there is no node left to be the top visible one.
    f.tree.clearNodes();
    EXPECT_EQ(f.tree.nodeCount(), 0);
    EXPECT_EQ(f.tree.topVisibleNode(), nullptr);
}

// moveNode(node, target) puts node in front of target, under target's parent; a null target puts
// it last among the top nodes. The moved node keeps its subtree, its expanded state and the
// selection.
TEST(TreeView, MovingANodeInFrontOfATargetOrToTheEnd) {
    Fixture f;
    f.a1->setExpanded(true);
    f.tree.selectNode(f.a1);

    // In front of B, as its previous sibling; the subtree and its expanded state come along.
    ASSERT_TRUE(f.tree.moveNode(f.a1, f.b));
    EXPECT_EQ(documentOrder(f.tree), (std::vector<std::string>{"A", "A2", "A1", "A1a", "B", "C"}));
    EXPECT_EQ(f.a1->parent(), nullptr);
    EXPECT_TRUE(f.a1->isExpanded());
    EXPECT_EQ(f.tree.selectedNode(), f.a1);

    // Into a subtree, in front of a child.
    ASSERT_TRUE(f.tree.moveNode(f.c, f.a2));
    // C now sits under A, in front of A2, and everything after it shifts in document order.
    EXPECT_EQ(documentOrder(f.tree), (std::vector<std::string>{"A", "C", "A2", "A1", "A1a", "B"}));
    EXPECT_EQ(f.c->parent(), f.a);

    // To the end: the last sibling of the last node.
    ASSERT_TRUE(f.tree.moveNode(f.a, nullptr));
    EXPECT_EQ(documentOrder(f.tree), (std::vector<std::string>{"A1", "A1a", "B", "A", "C", "A2"}));

    // Never onto itself or into its own subtree.
    EXPECT_FALSE(f.tree.moveNode(f.a1, f.a1));
    EXPECT_FALSE(f.tree.moveNode(f.a1, f.a1a));
    EXPECT_FALSE(f.tree.moveNode(f.a, nullptr));  // the last node lies inside A
    EXPECT_EQ(documentOrder(f.tree), (std::vector<std::string>{"A1", "A1a", "B", "A", "C", "A2"}));
}

// expandFromSelection takes the top nodes and a depth. Worked with depth 2: with nothing selected,
// A and B each open one level and A1 stays shut; with A1 selected, A1 and A1a both open and B is
// untouched.
TEST(TreeView, ExpandingFromTheSelection) {
    // From the first node (none selected): each top node one level less deep than asked.
    Fixture f;
    f.tree.expandFromSelection({f.a, f.b}, 2);
    EXPECT_TRUE(f.a->isExpanded());
    EXPECT_TRUE(f.b->isExpanded());
    EXPECT_FALSE(f.a1->isExpanded());

    // From another node: that node as deep as asked.
    Fixture g;
    g.tree.selectNode(g.a1);
    g.tree.expandFromSelection({g.a, g.b}, 2);
    EXPECT_TRUE(g.a1->isExpanded());
    EXPECT_TRUE(g.a1a->isExpanded());
    EXPECT_FALSE(g.b->isExpanded());
}

TEST(TreeView, ExpandingToADepth) {
    Fixture f;
    // Depth 1 opens only the node itself; depth 2 opens its children too.
    f.tree.expandToDepth(f.a, 1);
    EXPECT_TRUE(f.a->isExpanded());
    EXPECT_FALSE(f.a1->isExpanded());
    f.tree.expandToDepth(f.a, 2);
    EXPECT_TRUE(f.a1->isExpanded());
    // collapseAllNodes and expandAllNodes reach every level, A1 included.
    f.tree.collapseAllNodes();
    EXPECT_FALSE(f.a->isExpanded());
    EXPECT_FALSE(f.a1->isExpanded());
    f.tree.expandAllNodes();
    EXPECT_TRUE(f.a1->isExpanded());
}

// The widget is 160 pixels wide. The heading's rectangle must be at least as wide as its text, so
// the text is not shortened, and must run past the viewport, so the horizontal scroll bar has room
// to move.
TEST(TreeView, ALongOrDeepHeadingIsShownWholeAndTheTreeScrollsSideways) {
    TreeView tree;
    tree.resize(160, 200);
    const std::string text = ansi("3.2 見出しの番号と深さ（長い見出しは横に送って読みます）");
    TreeView::Node* deep = tree.addChild(tree.addChild(tree.addTop("1", 1), "1.1", 2), text, 3);
    tree.expandAllNodes();
    tree.show();
    // Lets the shown widget lay itself out before its rectangles are measured.
    QCoreApplication::processEvents();
    const QRect shown = tree.visualItemRect(deep);
    EXPECT_GE(shown.width(), tree.fontMetrics().horizontalAdvance(deep->text(0)));
    EXPECT_GT(shown.right(), tree.viewport()->width());
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
}

// A single click emits only nodeClicked and selects the node; a double click then adds one
// nodeDoubleClicked for the same node.
TEST(TreeView, ClickAndDoubleClickApart) {
    Fixture f;
    f.tree.resize(200, 200);
    f.tree.show();
    QSignalSpy clicks(&f.tree, &TreeView::nodeClicked);
    QSignalSpy doubles(&f.tree, &TreeView::nodeDoubleClicked);
    const QPoint onB = f.tree.visualItemRect(f.b).center();
    EXPECT_EQ(f.tree.nodeAtPoint(onB), f.b);
    QTest::mouseClick(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, onB);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).value<QTreeWidgetItem*>(), f.b);
    EXPECT_EQ(doubles.count(), 0);
    EXPECT_EQ(f.tree.selectedNode(), f.b);
    QTest::mouseDClick(f.tree.viewport(), Qt::LeftButton, Qt::NoModifier, onB);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles.at(0).at(0).value<QTreeWidgetItem*>(), f.b);
    // The clicks leave the view unscrolled, with A still at the top.
    EXPECT_EQ(f.tree.topVisibleNode(), f.a);
}

// A bold node keeps a font of its own. setCharSize must resize that font as well as the widget's,
// while nodes never made bold stay plain.
TEST(TreeView, BoldNodesFollowTheCharacterSize) {
    Fixture f;
    TreeView::setBold(f.b, true);
    f.tree.setCharSize(14);
    EXPECT_EQ(f.tree.font().pointSize(), 14);
    EXPECT_TRUE(f.b->font(0).bold());
    EXPECT_EQ(f.b->font(0).pointSize(), 14);
    EXPECT_FALSE(f.a->font(0).bold());
}

}  // namespace
