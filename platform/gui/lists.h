#pragma once
// List boxes, read-only memos, and the rule for the texts of a tree.

#include <QListWidget>
#include <QPlainTextEdit>

class QTreeView;

namespace sorvane::platform {

// The nodes of a one-column tree without a header shown whole: a long or deep text makes the tree
// scroll sideways, never cut short.
void showNodesWhole(QTreeView* tree);

// A list box with a fixed item height and a horizontal extent (the width the horizontal scroll
// bar covers). Click and double-click come as QListWidget's itemClicked / itemDoubleClicked.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void setItemHeight(int pixels);
    int itemHeight() const noexcept { return itemHeight_; }
    // 0: no horizontal scrolling beyond the items' own width.
    void setHorizontalExtent(int pixels);
    int horizontalExtent() const noexcept { return extent_; }

    // The selected row, -1 when none; out-of-range indexes select nothing.
    int itemIndex() const;
    void setItemIndex(int index);

private:
    int itemHeight_ = 0;
    int extent_ = 0;
};

// A read-only memo whose caret line follows the mouse (press and release) and the keyboard.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    // 0-based line of the caret.
    int caretLine() const;
    // 0-based line (block) under a point of the viewport.
    int lineAt(const QPoint& viewportPos) const;
    QString lineText(int line) const;
    int lineCount() const;

signals:
    void caretLineChanged(int line);
    // The caret line after each left-button release, also when it did not change.
    void lineClicked(int line);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report();
    int lastLine_ = -1;
};

}  // namespace sorvane::platform
