#include "platform/gui/lists.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTreeView>

namespace sorvane::platform {

void showNodesWhole(QTreeView* tree) {
    // The column takes the width of its widest node (of the first thousand rows Qt measures)
    // instead of the view's: beyond the view the horizontal scroll bar reaches it.
    // The hidden header is not measured: neither its label (at every change of the current node)
    // nor the widest glyph of its font (its least section width), which costs a font's worth of
    // glyph lookups before the first paint.
    QHeaderView* header = tree->header();
    header->setMinimumSectionSize(0);
    if (QAbstractItemModel* model = tree->model())
        model->setHeaderData(0, Qt::Horizontal, QSize(0, 0), Qt::SizeHintRole);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setTextElideMode(Qt::ElideNone);
}

namespace {
// Item rows of a fixed height and at least the list's horizontal extent wide.
class FixedRowDelegate final : public QStyledItemDelegate {
public:
    explicit FixedRowDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (list_->itemHeight() > 0) size.setHeight(list_->itemHeight());
        if (list_->horizontalExtent() > size.width()) size.setWidth(list_->horizontalExtent());
        return size;
    }

private:
    const ListBox* list_;
};
}  // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ListBox::setItemHeight(int pixels) {
    itemHeight_ = std::max(0, pixels);
    setUniformItemSizes(itemHeight_ > 0);
    doItemsLayout();
}

void ListBox::setHorizontalExtent(int pixels) {
    extent_ = std::max(0, pixels);
    doItemsLayout();
}

int ListBox::itemIndex() const {
    const QListWidgetItem* current = currentItem();
    return current != nullptr && current->isSelected() ? currentRow() : -1;
}

void ListBox::setItemIndex(int index) {
    if (index >= 0 && index < count()) {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        return;
    }
    clearSelection();
    setCurrentRow(-1);
}

// --- Memo ----------------------------------------------------------------------------------------

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &Memo::report);
}

int Memo::caretLine() const {
    return textCursor().blockNumber();
}

int Memo::lineAt(const QPoint& viewportPos) const {
    return cursorForPosition(viewportPos).blockNumber();
}

QString Memo::lineText(int line) const {
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.isValid() ? block.text() : QString();
}

int Memo::lineCount() const {
    return document()->isEmpty() ? 0 : document()->blockCount();
}

void Memo::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    report();
}

void Memo::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    report();
    if (event->button() == Qt::LeftButton) emit lineClicked(caretLine());
}

void Memo::report() {
    const int line = caretLine();
    if (line == lastLine_) return;
    lastLine_ = line;
    emit caretLineChanged(line);
}

}  // namespace sorvane::platform
