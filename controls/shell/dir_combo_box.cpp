/*
 * Keeps a combo box of shell folders: the desktop, its children and the children of its first
 * child, plus temporary entries along the path to a folder shown on request. TShellComboList holds
 * the entries in depth-first order, row for row with the combo's own items, so a folder's subtree
 * is the run of following rows with a higher level; every insert and delete changes both lists
 * under the showing_ guard. Folder listings arrive through the FolderLister callback and are
 * merged into the children already listed, so unchanged entries keep their subtrees. A user choice
 * drops temporary entries and passes the folder to the linked tree view; the combo also paints its
 * rows and edit field and acts as a drop target for the folder on show.
 */
#include "controls/shell/dir_combo_box.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "controls/shell/dir_tree_view.h"
#include "platform/core/cp932.h"
#include "platform/shell/icon_store.h"
#include "platform/shell/shell_drop.h"

namespace sorvane::controls {

namespace sf = platform::sfgao;

namespace {

// Attributes asked of the shell for every listed folder; primeWayEntry fills the same mask so a
// way entry answers like a listed one.
constexpr std::uint32_t kEntryMask =
    sf::Folder | sf::FileSystem | sf::FileSysAncestor | sf::DropTarget | sf::Share | sf::Link | sf::Hidden;

// Order of an entry and a folder item of the same folder: both are folders.
int compareEntry(const TShellComboItem& entry, const platform::ItemPath::Item& item) {
    // An entry with no relative path, or the desktop itself, sorts after any item, so callers
    // treat it as "later than wanted".
    if (!entry.IDList || entry.IDList->isDesktop()) return 1;
    return platform::compareChildItems(entry.IDList->item(0), true, item, true);
}

// A temporary entry stands for a folder on the way to the one on show: it is known to be a
// folder, so nothing about it is asked of a folder that may not answer.
void primeWayEntry(TShellComboItem& item) {
    const platform::ItemPath& abs = *item.AbsIDList;
    const platform::ItemKind kind = abs.item(abs.level() - 1).kind;
    // Only plain and desktop entries get the fixed folder attributes and icons; other kinds are
    // left unprimed.
    if (kind != platform::ItemKind::Entry && kind != platform::ItemKind::DesktopEntry) return;
    platform::ShellItemInfo info;
    info.relative = abs.last();
    info.mask = kEntryMask;
    info.attributes = sf::Folder | sf::FileSystem | sf::FileSysAncestor | sf::DropTarget;
    info.displayName = abs.item(abs.level() - 1).name;
    info.iconKey = "folder";
    info.openIconKey = "folder-open";
    item.PrimeFrom(info);
}

class TComboDelegate final : public QStyledItemDelegate {
public:
    explicit TComboDelegate(TDirComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Row height ignores the default hint and depends only on the font height, so all rows are
        // the same height.
        size.setHeight(ComboItemHeight(QFontMetrics(option.font).height()));
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TShellComboItem* item = combo_->ComboList().Items(index.row());
        // Nothing is drawn while the list is being rebuilt or when the row has no entry.
        if (item == nullptr || !combo_->Ready()) return;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QRect rect = option.rect;
        // Each level indents by 12 pixels: a level-2 entry starts at left + 26.
        const int x = rect.left() + 2 + 12 * std::max(0, item->GetLevel());
        const QIcon icon =
            platform::IconStore::instance().icon(selected ? item->GetOpenIconIndex() : item->GetIconIndex());
        icon.paint(painter, QRect(x, rect.top() + (rect.height() - 16) / 2, 16, 16));
        const QString text = platform::toQString(item->GetDisplayName());
        // The text box is only as wide as the text plus 2, so the highlight and the focus mark
        // cover the name, not the whole row.
        const QRect textRect(x + 16 + 4, rect.top(), option.fontMetrics.horizontalAdvance(text) + 2,
                             rect.height());
        if (selected) painter->fillRect(textRect.adjusted(-1, 0, 0, 0), option.palette.highlight());
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = textRect;
            focus.palette = option.palette;
            combo_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, combo_);
        }
    }

private:
    TDirComboBox* combo_;
};

}  // namespace

int ComboItemHeight(int fontHeight) noexcept {
    // The absolute value allows a negative font height. Example: height 13 gives lround(15.6) =
    // 16, raised to the minimum 18; height 20 gives 24.
    return std::max(18, static_cast<int>(std::lround(std::abs(fontHeight) * 1.2)));
}

// --- TShellComboItem -------------------------------------------------------------------------------

TShellComboItem::TShellComboItem(TShellComboList* list, TShellComboItem* parent, PItemIDList absIdList,
                                 PItemIDList idList, bool temporary)
    : ComboList(list), ParentItem(parent), Temporary(temporary) {
    AbsIDList = std::move(absIdList);
    IDList = std::move(idList);
}

int TShellComboItem::GetIndex() const {
    // An entry outside any list has index -1.
    return ComboList == nullptr ? -1 : ComboList->IndexOf(this);
}

int TShellComboItem::GetLevel() const {
    return GetPIDLLevel(AbsIDList);
}

const PItemIDList& TShellComboItem::GetParentIDList() {
    // Worked out on first use and cached in ParentIDList.
    if (!ParentIDList) ParentIDList = GetParentPIDL(AbsIDList);
    return ParentIDList;
}

// --- TShellComboList -------------------------------------------------------------------------------

TShellComboItem* TShellComboList::Items(int position) const {
    return ItemAt(items_, position);
}

int TShellComboList::IndexOf(const TShellComboItem* item) const {
    return IndexIn(items_, item);
}

std::unique_ptr<TShellComboItem> TShellComboList::NewItem(TShellComboItem* parent,
                                                          const PItemIDList& absIdList,
                                                          const PItemIDList& idList) {
    // Without either path no entry is made and null is returned; callers must check.
    if (!absIdList || !idList) return nullptr;
    // The entry is temporary when it is made while the combo is ready; Rebuild clears ready_
    // first, so the entries it makes are permanent.
    return std::make_unique<TShellComboItem>(this, parent, absIdList, idList, Combo->ready_);
}

TShellComboItem* TShellComboList::InsertAt(int position, std::unique_ptr<TShellComboItem> item) {
    // Out-of-range positions are clamped, so a too-large position appends.
    position = std::clamp(position, 0, Count());
    TShellComboItem* raw = item.get();
    items_.insert(items_.begin() + position, std::move(item));
    ++Combo->showing_;  // a new entry never counts as the user's choice
    Combo->insertItem(position, platform::toQString(raw->GetDisplayName()));
    --Combo->showing_;
    return raw;
}

TShellComboItem* TShellComboList::Add(std::unique_ptr<TShellComboItem> item) {
    TShellComboItem* parent = item->ParentItem;
    // A child goes after the last row of its parent's subtree; an entry without a parent goes at
    // the end.
    return InsertAt(parent == nullptr ? Count() : EndOf(parent), std::move(item));
}

void TShellComboList::Delete(int position) {
    // Positions outside the list are ignored.
    if (position < 0 || position >= Count()) return;
    ++Combo->showing_;
    // The combo row is removed before the entry, both under the showing_ guard, so the two lists
    // end with the same positions.
    Combo->removeItem(position);
    --Combo->showing_;
    items_.erase(items_.begin() + position);
}

void TShellComboList::RemoveTemporary() {
    // Walks backwards so a deletion does not shift rows still to be visited.
    for (int position = Count() - 1; position >= 0; --position) {
        if (Items(position)->Temporary) Delete(position);
    }
}

void TShellComboList::RemoveDescendants(TShellComboItem* item) {
    const int from = IndexOf(item) + 1;
    // Deletes from the end of the subtree back to the row after the item, leaving the item itself
    // in place.
    for (int position = EndOf(item) - 1; position >= from; --position)
        Delete(position);
}

void TShellComboList::Clear() {
    while (Count() > 0)
        Delete(Count() - 1);
}

int TShellComboList::EndOf(const TShellComboItem* item) const {
    // An entry that is not in the list ends at Count().
    const int at = IndexOf(item);
    if (at < 0) return Count();
    int end = at + 1;
    // The subtree is the run of rows with a higher level. Example: the item at 2 with level 1,
    // rows 3 and 4 at level 2, row 5 at level 1: the end is 5.
    while (end < Count() && Items(end)->GetLevel() > item->GetLevel())
        ++end;
    return end;
}

TShellComboItem* TShellComboList::FirstChild(const TShellComboItem* item) const {
    TShellComboItem* next = Items(IndexOf(item) + 1);
    // Only the row right after the item can be its first child, because children follow their
    // parent directly.
    return next != nullptr && next->ParentItem == item ? next : nullptr;
}

TShellComboItem* TShellComboList::NextSibling(const TShellComboItem* item) const {
    // The sibling is the first row after the item's whole subtree, if it has the same parent and
    // level.
    TShellComboItem* next = Items(EndOf(item));
    return next != nullptr && next->ParentItem == item->ParentItem && next->GetLevel() == item->GetLevel()
               ? next
               : nullptr;
}

TShellComboItem* TShellComboList::PrevSibling(const TShellComboItem* item) const {
    for (int position = IndexOf(item) - 1; position >= 0; --position) {
        TShellComboItem* before = Items(position);
        // A row with a lower level is the parent, so there is no earlier sibling.
        if (before->GetLevel() < item->GetLevel()) return nullptr;
        if (before->GetLevel() == item->GetLevel())
            return before->ParentItem == item->ParentItem ? before : nullptr;
    }
    return nullptr;
}

TShellComboItem* TShellComboList::LastChild(const TShellComboItem* item) const {
    // Steps through NextSibling until the last one; null when the item has no children.
    TShellComboItem* child = FirstChild(item);
    while (child != nullptr) {
        TShellComboItem* next = NextSibling(child);
        if (next == nullptr) break;
        child = next;
    }
    return child;
}

// --- TDirComboBox ------------------------------------------------------------------------------------

TDirComboBox::TDirComboBox(QWidget* parent) : QComboBox(parent) {
    // The lister is deleted in the destructor, which also sets the pointer to null so UpdateItems
    // stops asking.
    lister_ = new platform::FolderLister(this);
    setItemDelegate(new TComboDelegate(this));
    setMaxVisibleItems(8);
    setAcceptDrops(true);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    // activated fires only for a choice made in the popup, so setCurrentIndex calls made by the
    // code never reach Change.
    connect(this, &QComboBox::activated, this, [this](int position) { Change(position); });
    connect(this, &QComboBox::currentIndexChanged, this, [this] { update(); });
    // Builds the first entries at once, so a new combo shows the desktop.
    Rebuild();
}

TDirComboBox::~TDirComboBox() {
    delete lister_;
    lister_ = nullptr;
    // Raising showing_ makes Change ignore anything that arrives while the combo is torn down.
    ++showing_;
}

void TDirComboBox::SetTreeLink(TDirTreeView* tree) {
    tree_ = tree;
}

TDirTreeView* TDirComboBox::TreeLink() const {
    return tree_;
}

TShellComboItem* TDirComboBox::onShow() const {
    TShellComboItem* item = list_.Items(currentIndex());
    // An entry that is not valid counts as nothing on show.
    return item != nullptr && item->IsValid() ? item : nullptr;
}

PItemIDList TDirComboBox::SelectedIDList() const {
    if (TShellComboItem* item = onShow()) return item->AbsIDList;
    return std::nullopt;
}

TShellComboItem* TDirComboBox::findLoaded(const PItemIDList& list) const {
    for (int position = 0; position < list_.Count(); ++position) {
        // Compares whole absolute paths; the listing callback uses this to find its entry, since
        // an entry held by pointer may be gone by the time the result comes.
        if (list_.Items(position)->AbsIDList == list) return list_.Items(position);
    }
    return nullptr;
}

void TDirComboBox::Rebuild() {
    ready_ = false;
    setUpdatesEnabled(false);
    // Temporary entries are dropped, permanent ones and their subtrees stay for the merge.
    list_.RemoveTemporary();
    if (list_.Count() == 0) {
        PItemIDList desktop;
        PItemIDList desktopDirectory;
        GetSpecialFolderPIDL(sfDesktop, desktop);
        GetSpecialFolderPIDL(sfDesktopDirectory, desktopDirectory);
        // Without the desktop directory the desktop entry gets an empty relative path.
        if (!desktopDirectory) desktopDirectory = platform::ItemPath();
        if (desktop) list_.InsertAt(0, list_.NewItem(nullptr, desktop, desktopDirectory));
    }
    if (TShellComboItem* desktop = list_.First()) {
        UpdateItems(desktop);
        // Only the desktop and its first child are listed here; deeper folders are listed on the
        // way to a shown folder.
        if (TShellComboItem* first = list_.FirstChild(desktop)) UpdateItems(first);
    }
    if (currentIndex() < 0 && list_.Count() > 0) {
        ++showing_;
        // With no current row the desktop row is selected, guarded by showing_.
        setCurrentIndex(0);
        --showing_;
    }
    setUpdatesEnabled(true);
    ready_ = true;
    update();
}

void TDirComboBox::UpdateItems(TShellComboItem* item) {
    // No request once the lister is gone or for an entry that is not valid.
    if (item == nullptr || !item->IsValid() || lister_ == nullptr) return;
    platform::FolderLister::Request request;
    request.folder = *item->AbsIDList;
    request.flags = platform::shcontf::Folders;
    if (includeHidden_) request.flags |= platform::shcontf::IncludeHidden;
    request.mask = kEntryMask;
    const PItemIDList key = item->AbsIDList;
    // Whether the new entries are temporary is fixed when the request is made, not when the answer
    // comes: a listing asked for during Rebuild stays permanent.
    const bool temporary = ready_;
    lister_->list(platform::shellNamespace(), request,
                  [this, key, temporary](const platform::FolderLister::Result& result) {
                      // When the entry was removed before the answer came, the answer is dropped.
                      if (TShellComboItem* entry = findLoaded(key)) merge(entry, result, temporary);
                  });
}

void TDirComboBox::merge(TShellComboItem* item, const platform::FolderLister::Result& result,
                         bool temporary) {
    const bool wasReady = ready_;
    // NewItem reads ready_ to set the temporary flag, so it is switched for the merge and restored
    // at the end.
    ready_ = temporary;  // the entries made now are temporary unless the list is being rebuilt
    std::vector<std::unique_ptr<TShellComboItem>> fresh;
    if (result) {
        const int level = item->GetLevel();
        // The item type counts for the virtual-item filter only at level 1; deeper entries pass
        // itUnknown.
        const TShItemIDType type = level == 1 ? item->GetItemType() : TShItemIDType::itUnknown;
        for (const platform::ShellItemInfo& info : *result) {
            auto entry = list_.NewItem(item, ConcatPIDLs(item->AbsIDList, info.relative), info.relative);
            if (!entry) continue;
            entry->PrimeFrom(info);
            if (VirtuaItemShown(virtuaItems_, level, type, entry->GetItemType()))
                fresh.push_back(std::move(entry));
        }
    }
    // Walks the existing children and the new entries together; both must be in compareEntry
    // order. Example: children A, C and new A, B, D: A is kept, B goes in before C, C and its
    // subtree are removed, D is appended.
    TShellComboItem* child = list_.FirstChild(item);
    std::size_t i = 0;
    while (i < fresh.size()) {
        const platform::ItemPath::Item& next = fresh[i]->IDList->item(0);
        if (child == nullptr) {
            // When the old children run out, the rest are appended after the item's subtree.
            list_.InsertAt(list_.EndOf(item), std::move(fresh[i]));
            ++i;
            continue;
        }
        const int order = compareEntry(*child, next);
        if (order == 0) {
            // Kept as it is; it takes what the shell tells now.
            child->PrimeFrom(fresh[i]->Info());
            child = list_.NextSibling(child);
            ++i;
        } else if (order > 0) {
            list_.InsertAt(list_.IndexOf(child), std::move(fresh[i]));
            ++i;
        } else {
            TShellComboItem* after = list_.NextSibling(child);
            list_.RemoveDescendants(child);
            list_.Delete(list_.IndexOf(child));
            child = after;
        }
    }
    // Old children left after the new ones are used up are gone from the shell; a failed listing
    // removes all children this way.
    while (child != nullptr) {
        TShellComboItem* after = list_.NextSibling(child);
        list_.RemoveDescendants(child);
        list_.Delete(list_.IndexOf(child));
        child = after;
    }
    ready_ = wasReady;
    update();
}

int TDirComboBox::FindIDListItem(const PItemIDList& target) {
    // The desktop row (0) is returned for the desktop, a null target, a list with only the
    // desktop, and every failure below.
    if (!target || target->isDesktop() || list_.Count() < 2) return 0;
    // Row 1 is the desktop's first child; depth indexes the target's items, and the entry compared
    // at depth d has level d + 1.
    TShellComboItem* entry = list_.Items(1);
    std::set<int> updated;  // levels refreshed during this walk
    int depth = 0;
    while (entry != nullptr) {
        const platform::ItemPath::Item& wanted = target->item(depth);
        const int order = compareEntry(*entry, wanted);
        if (order == 0) {
            if (depth == target->level() - 1) return list_.IndexOf(entry);
            TShellComboItem* child = list_.FirstChild(entry);
            if (child == nullptr) {
                // A matching folder with no listed children gets a way entry for the next step of
                // the path, prefix(depth + 2), right after it.
                auto way = list_.NewItem(entry, target->prefix(depth + 2), target->prefix(depth + 2).last());
                if (!way) return 0;
                primeWayEntry(*way);
                child = list_.InsertAt(list_.IndexOf(entry) + 1, std::move(way));
            }
            entry = child;
            ++depth;
            continue;
        }
        // The current entry sorts after the wanted folder, so the wanted one is missing from the
        // listing.
        if (order > 0) {
            // At the top or below the computer the listed entries may be stale: read them again, once.
            TShellComboItem* parent = entry->ParentItem;
            const bool refreshable =
                parent != nullptr &&
                (entry->GetLevel() == 1 || parent->GetItemType() == TShItemIDType::itMyComputer);
            // Each depth is refreshed only once, so a folder the shell does not list cannot make
            // the walk loop.
            if (!refreshable || updated.count(depth) > 0) return 0;
            updated.insert(depth);
            const PItemIDList key = entry->AbsIDList;
            UpdateItems(parent);
            // The entry is looked up again by its path, because the refresh may have removed it.
            TShellComboItem* still = findLoaded(key);
            if (still == nullptr) return 0;
            // The walk goes back one sibling and compares again; with no previous sibling the loop
            // ends and 0 is returned.
            entry = list_.PrevSibling(still);
            continue;
        }
        if (TShellComboItem* next = list_.NextSibling(entry)) {
            entry = next;
            continue;
        }
        // Past the last sibling: the wanted folder is not listed; it is added as a temporary entry,
        // except at the top.
        TShellComboItem* parent = entry->ParentItem;
        if (parent == nullptr || entry->GetLevel() == 1) return 0;
        // The wanted folder gets a way entry, appended after its parent's last child; on the next
        // pass it compares equal and the walk goes on below it.
        auto way = list_.NewItem(parent, target->prefix(depth + 1), target->prefix(depth + 1).last());
        if (!way) return 0;
        primeWayEntry(*way);
        entry = list_.Add(std::move(way));
    }
    return 0;
}

void TDirComboBox::ShowIDList(const PItemIDList& target) {
    TShellComboItem* shown = onShow();
    // Nothing is done while the list is not ready or nothing is on show.
    if (!target || !ready_ || shown == nullptr) return;
    // The levels are compared first, as a cheap test before comparing the whole paths.
    if (GetPIDLLevel(shown->AbsIDList) == GetPIDLLevel(target) && shown->AbsIDList == target) return;
    ++showing_;
    // Way entries from the last shown folder are dropped before the new path is walked.
    list_.RemoveTemporary();
    setCurrentIndex(FindIDListItem(target));
    --showing_;
    update();
}

void TDirComboBox::Change(int position) {
    // Changes made by the code itself are ignored.
    if (showing_ > 0) return;
    // OnChange fires before the entry is checked, so it also fires for a row with no valid entry.
    if (OnChange) OnChange(this);
    TShellComboItem* item = list_.Items(position);
    if (item == nullptr || !item->IsValid()) return;
    ++showing_;
    // Choosing a temporary entry removes its subtree only when that starts with a temporary entry;
    // choosing a permanent one removes every temporary entry.
    if (item->Temporary) {
        if (TShellComboItem* child = list_.FirstChild(item); child != nullptr && child->Temporary)
            list_.RemoveDescendants(item);
    } else {
        list_.RemoveTemporary();
    }
    --showing_;
    const PItemIDList chosen = item->AbsIDList;
    // The linked tree follows the choice.
    if (tree_) tree_->SetSelectedIDList(chosen);
    update();
}

std::string TDirComboBox::EditText() const {
    TShellComboItem* item = onShow();
    if (item == nullptr) return {};
    // The desktop shows its display name; other folders show their path, or the display name when
    // the path is empty.
    const std::string path = item->GetLevel() == 0 ? std::string() : item->GetPath();
    return path.empty() ? item->GetDisplayName() : path;
}

void TDirComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and the arrow; icon and text are painted below from the entry
    // on show.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    TShellComboItem* item = onShow();
    if (item == nullptr || !ready_) return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QIcon icon = platform::IconStore::instance().icon(item->GetIconIndex());
    icon.paint(&painter, QRect(field.left() + 2, field.top() + (field.height() - 16) / 2, 16, 16));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        field.adjusted(2 + 16 + 4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        fontMetrics().elidedText(platform::toQString(EditText()), Qt::ElideMiddle, field.width() - 22));
}

// --- drop target: always the folder on show ---------------------------------------------------------------

TShellDropTarget* TDirComboBox::dropTarget() {
    TShellComboItem* item = onShow();
    // The desktop is always a target; other folders only with the drop-target attribute.
    if (item == nullptr || (item->GetLevel() != 0 && !item->HasAttribute(saDropTarget))) return nullptr;
    return DropTargetOf(dropTarget_, item->AbsIDList);
}

void TDirComboBox::dragEnterEvent(QDragEnterEvent* event) {
    // Records the drag object and whether the right button drags; the other drag events do nothing
    // without the object.
    dragObject_ = EnterShellDrag(event, mapToGlobal(event->position().toPoint()),
                                 DragEnterAsk(this, OnShDragEnter), dragRight_);
}

void TDirComboBox::dragMoveEvent(QDragMoveEvent* event) {
    TShellDropTarget* target = dragObject_ ? dropTarget() : nullptr;
    // Without a drag object or a target folder the answer is no drop.
    const int effect = target != nullptr
                           ? target->DragOver(*dragObject_, event->modifiers(),
                                              platform::fromDropActions(event->possibleActions()))
                           : platform::kDropNone;
    if (target != nullptr && OnShDragOver) {
        const QPoint screen = mapToGlobal(event->position().toPoint());
        OnShDragOver(this, *dragObject_, onShow(), ShiftStateOf(event->modifiers(), event->buttons()),
                     screen.x(), screen.y());
    }
    AnswerDrag(event, effect);
}

void TDirComboBox::dragLeaveEvent(QDragLeaveEvent*) {
    if (!dragObject_) return;
    dragObject_.reset();
    // OnShDragLeave fires only when an entered drag is left.
    if (OnShDragLeave) OnShDragLeave(this);
}

void TDirComboBox::dropEvent(QDropEvent* event) {
    if (!dragObject_ || event->mimeData() == nullptr) {
        event->ignore();
        return;
    }
    int effect = platform::kDropNone;
    if (TShellDropTarget* target = dropTarget()) {
        const QPoint screen = mapToGlobal(event->position().toPoint());
        bool defaultAction = true;
        // The handler may set defaultAction to false to stop the drop onto the folder.
        if (OnShDragDrop)
            OnShDragDrop(this, *dragObject_, onShow(), ShiftStateOf(event->modifiers(), event->buttons()),
                         screen.x(), screen.y(), defaultAction);
        if (defaultAction)
            effect =
                target->Drop(*dragObject_, event->modifiers(),
                             platform::fromDropActions(event->possibleActions()), dragRight_, this, screen);
    }
    // The drag object is released before the event is answered, whatever the outcome.
    dragObject_.reset();
    AnswerDrag(event, effect);
    // After a drop that took effect the linked tree reads its folders again.
    if (effect != platform::kDropNone && tree_) tree_->RefreshTree();
}

}  // namespace sorvane::controls
