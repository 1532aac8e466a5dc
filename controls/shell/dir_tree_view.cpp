/*
 * Shows the shell namespace as a tree whose single root is the desktop, each node owning a
 * TShellFolderItem. A node's children are read by a FolderLister off the window thread;
 * requestChildren sends the request, and its answer goes through mergeChildren and placeChildren,
 * which keep the nodes still listed so their selection, subtrees and pointers survive. A change of
 * the current node reaches the linked combo box and list view through Change and linksFollow. A
 * directory watcher follows every folder whose children the tree holds and refreshes the tree on
 * name changes, but waits while a button is held or a drag runs. Drags, drops, the shell's context
 * menu (opened on the right button's release) and renaming all go through the shell and end by
 * re-reading the affected folders.
 */
#include "controls/shell/dir_tree_view.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "controls/shell/dir_combo_box.h"
#include "controls/shell/dir_list_view.h"
#include "controls/shell/shell_ctrl_list.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/gui/first_paint.h"
#include "platform/gui/lists.h"
#include "platform/shell/file_operation.h"
#include "platform/shell/icon_store.h"
#include "platform/shell/shell_drop.h"

namespace sorvane::controls {

namespace {

// Node role marking a node shown as cut.
constexpr int kNodeCutRole = Qt::UserRole + 3;

namespace sf = platform::sfgao;

// Nodes draw their names on one line.
class TNodeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the drawing copy of the text is changed; the node's own text stays whole, so editing
    // starts from the full name.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = OneLineName(option->text);
    }
};

// The attribute bits a listing asks for each node; a node being opened asks only what its
// children are shown with, each answered from the child's own entry (whether it has subfolders
// reads it, what may be done with it asks of its folder).
constexpr std::uint32_t kNodeMask = sf::CapabilityMask | sf::DropTarget | sf::Folder | sf::FileSystem |
                                    sf::FileSysAncestor | sf::HasSubFolder | sf::Link | sf::Share |
                                    sf::Hidden;
// After an opening listing answers, a Buttons listing of the same folder asks with the full
// kNodeMask (see requestChildren), which brings the capability and subfolder bits left out here.
constexpr std::uint32_t kOpeningMask = kNodeMask & ~(sf::CapabilityMask | sf::HasSubFolder);

}  // namespace

// --- TDirTreeNode --------------------------------------------------------------------------------

TDirTreeNode::TDirTreeNode(std::unique_ptr<TShellFolderItem> item) : item_(std::move(item)) {
    // The item is given a pointer back to its node; a null item leaves no link to set.
    if (item_) item_->Node = this;
}

TDirTreeNode::~TDirTreeNode() = default;

// --- TDirTreeView --------------------------------------------------------------------------------

TDirTreeView::TDirTreeView(QWidget* parent, TRootListing rootListing) : QTreeWidget(parent) {
    setColumnCount(1);
    setItemDelegate(new TNodeDelegate(this));
    header()->hide();
    platform::showNodesWhole(this);
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only from the edit key or from an explicit editItem call (the shell menu's
    // rename), never from clicks, because a left press selects on release.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemExpanded, this, &TDirTreeView::nodeExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TDirTreeView::nodeCollapsed);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // Two listers: lister_ reads children a node waits for (and shows busy), buttonsLister_ reads
    // the second pass that fills expand buttons and capabilities.
    lister_ = new platform::FolderLister(this);
    buttonsLister_ = new platform::FolderLister(this);
    // The buttons listing is never waited for, matching requestChildren, which never marks a node
    // busy for it.
    buttonsLister_->setWaiting(false);
    // With AfterPaint the first listings do not wait and icons are held back (applyIcon returns
    // early while iconsLater_ is set) until the window has painted once.
    if (rootListing == TRootListing::AfterPaint) {
        lister_->setWaiting(false);
        iconsLater_ = true;
        platform::afterFirstPaint(*window(), [this] {
            // Once the window has painted, later listings wait again and every node created
            // meanwhile gets its icon in a single pass.
            if (lister_ != nullptr) lister_->setWaiting(true);
            iconsLater_ = false;
            for (QTreeWidgetItemIterator it(this); *it; ++it)
                applyIcon(*it);
        });
    }
    // X11 repeats no drag notice while the pointer rests: a node held under a drag for a second
    // opens as well.
    dragExpandTimer_ = new QTimer(this);
    dragExpandTimer_->setSingleShot(true);
    dragExpandTimer_->setInterval(1000);
    // Fires only while a drag is still accepted and the node under it is still the highlighted
    // one, so leaving the node or ending the drag cancels the opening.
    connect(dragExpandTimer_, &QTimer::timeout, this, [this] {
        if (dragObject_ && dragOverNode_ != nullptr && dragOverNode_ == dropHighlight_)
            dragOverNode_->setExpanded(true);
    });

    // The watcher reports changes of folder names; its folder list is set only by updateWatchSet,
    // so nothing is watched until StartWatching runs after the root exists.
    watcher_ = std::make_unique<TShDirWatcher>(
        nullptr, FILE_NOTIFY_CHANGE_DIR_NAME,
        [this](TShDirWatcher* sender, std::unique_ptr<TDeviceChangeData> data) {
            DeviceChanged(sender, std::move(data));
        },
        [this](TShDirWatcher* sender) { DirsChanged(sender); });
    // The watcher ends by calling back into the tree; watcherEnded releases it only after that
    // call has returned.
    watcher_->OnTerminate = [this] { watcherEnded(); };
    // The root is made before watching starts, so the first WatchSet already holds the desktop.
    CreateRoot();
    StartWatching();
    TShellCtrlList::Instance().Add(this);
}

// destroying_ goes up first: updateWatchSet, CanExpand, currentChanged and DeviceChanged all check
// it and do nothing while the tree is torn down.
TDirTreeView::~TDirTreeView() {
    destroying_ = true;
    TShellCtrlList::Instance().Remove(this);
    delete lister_;  // no listing answers from here on
    lister_ = nullptr;
    delete buttonsLister_;
    buttonsLister_ = nullptr;
    if (watcher_) watcher_->Stop();
    // A link is cleared only when the other control still points at this tree, so a link that has
    // since moved to another tree is left alone.
    if (listView_ && listView_->TreeLink() == this) listView_->SetTreeLink(nullptr);
    if (comboBox_ && comboBox_->TreeLink() == this) comboBox_->SetTreeLink(nullptr);
    // deleting_ is raised and never lowered, so no current-change made by clear() can be vetoed
    // through OnChanging.
    ++deleting_;
    clear();
}

// Every node is made by newNode as a TDirTreeNode, which makes the static_cast hold; a null node
// gives a null item.
TShellFolderItem* TDirTreeView::ItemOf(const Node* node) {
    return node == nullptr ? nullptr : static_cast<const TDirTreeNode*>(node)->Data();
}

// CreateRoot adds the only top-level item; before it runs (or when the desktop could not be found)
// there is no root.
TDirTreeView::Node* TDirTreeView::Root() const {
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

TDirTreeView::Node* TDirTreeView::newChild(TShellFolderItem* parent, const platform::ShellItemInfo& info) {
    // The child's absolute list is the parent's absolute list followed by the listed relative ID.
    auto item =
        std::make_unique<TShellFolderItem>(info.relative, ConcatPIDLs(parent->AbsIDList, info.relative));
    item->PrimeFrom(info);
    return newNode(std::move(item));
}

TDirTreeView::Node* TDirTreeView::newNode(std::unique_ptr<TShellFolderItem> item) {
    auto* node = new TDirTreeNode(std::move(item));
    // The text comes from the item's display name, and the node's item is attached before the icon
    // is looked up.
    node->setText(0, platform::toQString(node->Data()->GetDisplayName()));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    // A node added while checkboxes are on gets an empty check box, so new nodes match
    // SetCheckboxes.
    if (checkboxes_) node->setCheckState(0, Qt::Unchecked);
    node->Data()->AttachNode(node);
    applyIcon(node);
    return node;
}

// Nothing is done for a childless node, so its edition does not change.
void TDirTreeView::deleteChildren(Node* node) {
    if (node->childCount() == 0) return;
    // Raising the edition makes any listing of this node still in flight read the folder again
    // when it answers instead of merging stale children.
    ++static_cast<TDirTreeNode*>(node)->ChildrenEdition;
    // A current node inside the subtree moves to this node first, so the selection never points at
    // a node about to be freed.
    selectInsteadOfChildren(node);
    // Taken out at once: one by one, each would be looked for among the siblings left.
    ++deleting_;
    const QList<QTreeWidgetItem*> children = node->takeChildren();
    for (QTreeWidgetItem* child : children)
        deleteNode(child);
    --deleting_;
}

// Climbs from node to the child of ancestor that leads to it. Example: ancestor A and node A/B/C
// give B. A node not under ancestor, or ancestor itself, climbs past the top and gives null.
TDirTreeView::Node* TDirTreeView::childTowards(Node* ancestor, Node* node) {
    while (node != nullptr && node->parent() != ancestor)
        node = node->parent();
    return ancestor == nullptr ? nullptr : node;
}

// The current node is moved only when it lies strictly below node; deleting_ keeps OnChanging from
// vetoing the move.
void TDirTreeView::selectInsteadOfChildren(Node* node) {
    if (childTowards(node, currentItem()) == nullptr) return;
    ++deleting_;
    setCurrentItem(node);
    --deleting_;
}

// Children go first, depth first; the view's raw pointers to the node are cleared after OnDeletion
// and before the delete, so none is left dangling.
void TDirTreeView::deleteNode(Node* node) {
    ++deleting_;
    deleteChildren(node);
    if (OnDeletion) OnDeletion(this, node);
    if (dropHighlight_ == node) dropHighlight_ = nullptr;
    if (selectedIconNode_ == node) selectedIconNode_ = nullptr;
    if (editingNode_ == node) editingNode_ = nullptr;
    delete node;
    --deleting_;
}

// Resets the node's icon only when what it would show has changed, and asks OnGetSelectedIndex or
// OnGetImageIndex on every call either way.
void TDirTreeView::applyIcon(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || iconsLater_) return;
    // The current node is drawn with its open icon, all others with the closed one.
    const bool selected = node == currentItem();
    const int index = selected ? item->GetOpenIconIndex() : item->GetIconIndex();
    const bool busy = IsBusy(node);
    const bool cut = node->data(0, kNodeCutRole).toBool();
    auto* own = static_cast<TDirTreeNode*>(node);
    // Packs the icon index with the busy and cut flags into one key. Example: index 7, busy, not
    // cut gives (7+1)*4+2 = 34; index -1 gives a base of 0, so no two states share a key.
    const long long shown = (static_cast<long long>(index) + 1) * 4 + (busy ? 2 : 0) + (cut ? 1 : 0);
    if (shown != own->ShownIcon) {
        own->ShownIcon = shown;
        QIcon icon = platform::IconStore::instance().icon(index);
        if (busy)
            icon = QIcon::fromTheme(QStringLiteral("process-working"),
                                    style()->standardIcon(QStyle::SP_BrowserReload));
        if (cut) {
            // A cut node shows its icon's disabled pixmap, drawn at the view's icon size or at
            // 16x16 when none is set.
            const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
            icon = QIcon(icon.pixmap(size, QIcon::Disabled));
        }
        node->setIcon(0, icon);
    }
    if (selected) {
        if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
    } else if (OnGetImageIndex) {
        OnGetImageIndex(this, node);
    }
}

// Also used for press feedback: the node under a left or right press is highlighted until release
// or drag end. A null node only clears the old highlight.
void TDirTreeView::setDropHighlight(Node* node) {
    if (dropHighlight_ != nullptr) {
        // The old node's roles are cleared rather than set to other colours, so it falls back to
        // the view's own drawing.
        dropHighlight_->setData(0, Qt::BackgroundRole, QVariant());
        dropHighlight_->setData(0, Qt::ForegroundRole, QVariant());
    }
    dropHighlight_ = node;
    if (node != nullptr) {
        node->setBackground(0, palette().highlight());
        node->setForeground(0, palette().highlightedText());
    }
}

// Builds the root from the desktop's list and the desktop directory's list; with no desktop there
// is no root at all, and a missing desktop directory leaves an empty relative list.
void TDirTreeView::CreateRoot() {
    PItemIDList desktop;
    PItemIDList desktopDirectory;
    GetSpecialFolderPIDL(sfDesktop, desktop);
    GetSpecialFolderPIDL(sfDesktopDirectory, desktopDirectory);
    if (!desktop) return;
    if (!desktopDirectory) desktopDirectory = platform::ItemPath();
    setUpdatesEnabled(false);
    Node* root = newNode(std::make_unique<TShellFolderItem>(desktopDirectory, desktop));
    addTopLevelItem(root);
    setUpdatesEnabled(true);
    // Opening the root asks for its children. When the listing answered at once, the first child
    // opens too; otherwise openFirstChildLater_ makes afterListing open it when the root's listing
    // arrives.
    root->setExpanded(true);
    if (root->childCount() > 0) {
        root->child(0)->setExpanded(true);
    } else {
        openFirstChildLater_ = IsBusy(root);
    }
    setCurrentItem(root);
}

// --- children ------------------------------------------------------------------------------------

void TDirTreeView::UpdateChildren(Node* node) {
    requestChildren(node, {});
}

// Returns true when there is nothing to list or when list() answered at once, in which case the
// callback has already merged the children; otherwise it returns false and the node shows as busy
// until the answer arrives.
bool TDirTreeView::requestChildren(Node* node, std::function<void(Node*)> then, Listing listing) {
    TShellFolderItem* item = ItemOf(node);
    // The expand buttons are never waited for: they come when they come.
    platform::FolderLister* lister = listing == Listing::Buttons ? buttonsLister_ : lister_;
    if (item == nullptr || !item->IsValid() || lister == nullptr) return true;
    platform::FolderLister::Request request;
    // Only folders are listed, with hidden ones only when includeHidden_ is set, and in the
    // shell's own order (sort column 0).
    request.folder = *item->AbsIDList;
    request.flags = platform::shcontf::Folders;
    if (includeHidden_) request.flags |= platform::shcontf::IncludeHidden;
    request.mask = listing == Listing::Opening ? kOpeningMask : kNodeMask;
    request.sortColumn = 0;
    // The node's absolute list, its life token and its children's edition are taken now, so the
    // answer can tell whether the node was deleted, renamed or changed meanwhile.
    const PItemIDList key = item->AbsIDList;
    auto* treeNode = static_cast<TDirTreeNode*>(node);
    const std::weak_ptr<const void> life = treeNode->Life();
    const unsigned edition = treeNode->ChildrenEdition;
    const bool answered = lister->list(
        platform::shellNamespace(), request,
        [this, treeNode, life, key, then, listing, edition](const platform::FolderLister::Result& result) {
            Node* node = treeNode;
            // The node may have gone, or taken another name, while its folder was read.
            if (life.expired() || ItemOf(node)->AbsIDList != key) return;
            if (listing != Listing::Buttons) setBusy(node, false);
            // Read before the tree last changed these children itself: what it holds
            // may be older than what is shown (a renamed or deleted folder would come
            // back), so the folder is read again.
            if (treeNode->ChildrenEdition != edition) {
                requestChildren(node, then, listing);
                return;
            }
            mergeChildren(node, result);
            if (then) then(node);
            afterListing(node);
            // An opening listing that succeeded is followed by a Buttons listing of the same
            // folder, which fills in the bits kOpeningMask left out.
            if (listing == Listing::Opening && result) requestChildren(node, {}, Listing::Buttons);
        });
    // The expand buttons come behind the children: the node is not busy for them.
    if (!answered && listing != Listing::Buttons) setBusy(node, true);
    return answered;
}

// Merges a listing into a node's children. A failed listing (an empty result) lists nothing, so
// every present child counts as gone and is removed.
void TDirTreeView::mergeChildren(Node* node, const platform::FolderLister::Result& result) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr) return;
    // The edition goes up here as well, so any other listing of this node still in flight reads
    // the folder again instead of undoing this merge.
    ++static_cast<TDirTreeNode*>(node)->ChildrenEdition;
    const int level = item->GetLevel();
    // Only direct children of the desktop's items (level 1) are filtered by their parent's type.
    const TShItemIDType parentType = level == 1 ? item->GetItemType() : TShItemIDType::itUnknown;
    // Below the computer and the network every item is shown.
    const auto shown = [&](const platform::ShellItemInfo& info) {
        if (level >= 2) return true;
        // A throwaway item is primed from the listing only to learn the child's type for
        // VirtuaItemShown; no node is made for hidden items.
        TShellFolderItem probe(info.relative, ConcatPIDLs(item->AbsIDList, info.relative));
        probe.PrimeFrom(info);
        return VirtuaItemShown(virtuaItems_, level, parentType, probe.GetItemType());
    };

    if (node->childCount() == 0) {
        // Opened for the first time: every child is new.
        std::vector<Node*> order;
        if (result) {
            order.reserve(result->size());
            for (const platform::ShellItemInfo& info : *result) {
                if (shown(info)) order.push_back(newChild(item, info));
            }
        }
        // All new children are added in one call, in the listed order.
        if (!order.empty()) node->addChildren(QList<QTreeWidgetItem*>(order.begin(), order.end()));
        return;
    }
    // The nodes there are, by their item.
    std::unordered_map<std::string, Node*> present;
    present.reserve(static_cast<std::size_t>(node->childCount()));
    for (int k = 0; k < node->childCount(); ++k) {
        const TShellFolderItem* child = ItemOf(node->child(k));
        // Keyed by the raw bytes of the relative ID, the same key the listing's entries are looked
        // up by below.
        present.emplace(child != nullptr && child->IDList ? child->IDList->bytes() : std::string(),
                        node->child(k));
    }
    // The children as listed, in the shell's order. A node whose item is still listed is kept: a
    // node dropped and made again would lose its selection, its subtree and every pointer to it.
    // It takes the shell's new answers.
    std::vector<Node*> order;
    std::vector<bool> fresh;
    if (result) {
        order.reserve(result->size());
        fresh.reserve(result->size());
        for (const platform::ShellItemInfo& info : *result) {
            if (!shown(info)) continue;
            // An entry left null here marks a node already taken by an earlier entry of this
            // listing, so an ID listed twice keeps one node.
            const auto [entry, added] = present.try_emplace(info.relative.bytes(), nullptr);
            if (added) {
                order.push_back(newChild(item, info));
                fresh.push_back(true);
                continue;
            }
            Node* kept = entry->second;
            if (kept == nullptr) continue;  // listed twice
            entry->second = nullptr;
            TShellFolderItem* keptItem = ItemOf(kept);
            // What a listing did not ask for (an opening asks nothing of subfolders) stays known
            // until one does.
            const std::uint32_t unasked = keptItem->KnownMask & ~info.mask;
            const std::uint32_t stays = keptItem->KnownAttributes & unasked;
            keptItem->PrimeFrom(info);
            keptItem->KnownMask |= unasked;
            keptItem->KnownAttributes |= stays;
            const QString name = platform::toQString(keptItem->DisplayName);
            if (kept->text(0) != name) kept->setText(0, name);
            keptItem->AttachNode(kept);
            applyIcon(kept);
            order.push_back(kept);
            fresh.push_back(false);
        }
    }
    // Entries still holding a node were not listed this time, so those nodes are gone.
    std::vector<Node*> gone;
    for (const auto& [key, child] : present) {
        if (child != nullptr) gone.push_back(child);
    }
    placeChildren(node, order, fresh, gone);
}

// Puts a node's children into the listed order, either editing the present rows in place or
// rebuilding the whole list through reinsertChildren.
void TDirTreeView::placeChildren(Node* node, const std::vector<Node*>& order, const std::vector<bool>& fresh,
                                 const std::vector<Node*>& gone) {
    const std::unordered_set<Node*> goneSet(gone.begin(), gone.end());
    // A selection on a node that goes moves to this folder.
    if (Node* towards = childTowards(node, currentItem()); towards != nullptr && goneSet.count(towards) > 0)
        selectInsteadOfChildren(node);

    // In place when the kept nodes stand in the listed order and the rows moved stay few: each
    // node deleted is looked for among its siblings, each run of new ones moves those after it.
    const std::size_t before = static_cast<std::size_t>(node->childCount());
    const std::size_t after = order.size();
    bool inPlace = true;
    std::size_t work = gone.size() * before;
    std::size_t next = 0;  // in `order`
    // In place requires every kept child, in its present order, to match the next non-new entry of
    // order; any reordering of kept nodes forces a rebuild.
    for (std::size_t k = 0; k < before && inPlace; ++k) {
        Node* child = node->child(static_cast<int>(k));
        if (goneSet.count(child) > 0) continue;
        while (next < after && fresh[next])
            ++next;
        inPlace = next < after && order[next] == child;
        ++next;
    }
    // Cost estimate: each deleted node scans its siblings (gone times before) and each new node at
    // position k moves the rows after it (after minus k).
    for (std::size_t k = 0; k < after && inPlace; ++k) {
        if (fresh[k]) work += after - k;
    }
    constexpr std::size_t kMovesInPlace = 64;
    // Example: 10 children now, 11 listed with one new at the front and none gone gives a work of
    // 11 against a limit of 64*(10+11+1) = 1408, so the rows change in place.
    if (!inPlace || work > kMovesInPlace * (before + after + 1)) {
        reinsertChildren(node, order, gone, goneSet);
        return;
    }
    for (Node* child : gone)
        deleteNode(child);
    // Once gone nodes are deleted, the children are exactly the kept ones in order; inserting each
    // run of new nodes at its index, left to right, leaves everything before the run already in
    // place.
    for (std::size_t k = 0; k < after;) {
        if (!fresh[k]) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < after && fresh[end])
            ++end;
        node->insertChildren(static_cast<int>(k),
                             QList<QTreeWidgetItem*>(order.begin() + static_cast<std::ptrdiff_t>(k),
                                                     order.begin() + static_cast<std::ptrdiff_t>(end)));
        k = end;
    }
}

// Rebuilds the child list in one step. Taking the children out makes the view forget which nodes
// were open and which was current, so both are recorded first and restored after.
void TDirTreeView::reinsertChildren(Node* node, const std::vector<Node*>& order,
                                    const std::vector<Node*>& gone,
                                    const std::unordered_set<Node*>& goneSet) {
    // What the view forgets of the branches taken out: which nodes are open, and the selection.
    const bool nodeOpen = isOpen(node);
    std::vector<Node*> open;
    for (int k = 0; k < node->childCount(); ++k) {
        Node* child = node->child(k);
        if (goneSet.count(child) > 0 || child->childCount() == 0) continue;
        // Only kept children's branches are walked, and leaves end the walk, since only nodes with
        // children can be open.
        walkNodes(child, [&](Node* below, const QModelIndex& at) {
            if (below->childCount() == 0) return false;
            if (isExpanded(at)) open.push_back(below);
            return true;
        });
    }
    Node* current = childTowards(node, currentItem()) != nullptr ? currentItem() : nullptr;

    // reverting_ keeps currentChanged from reacting while the current node leaves the view and
    // returns; deleting_ stops the veto through OnChanging.
    ++reverting_;
    ++deleting_;
    node->takeChildren();
    for (Node* child : gone)
        deleteNode(child);
    if (!order.empty()) node->addChildren(QList<QTreeWidgetItem*>(order.begin(), order.end()));
    // expanding_ stops nodeExpanded from listing the reopened nodes again.
    expanding_ = true;
    if (nodeOpen) node->setExpanded(true);
    for (Node* below : open)
        below->setExpanded(true);
    expanding_ = false;
    // The current node is restored while reverting_ is still raised, so OnChange and the linked
    // controls are not told of a node that never really changed.
    if (current != nullptr) setCurrentItem(current);
    --deleting_;
    --reverting_;
}

// Preorder walk over model indexes, which isExpanded needs. Children are pushed in reverse so they
// are visited in their shown order; a visit that returns false skips that node's subtree.
void TDirTreeView::walkNodes(Node* from, const std::function<bool(Node*, const QModelIndex&)>& visit) const {
    if (from == nullptr) return;
    std::vector<QModelIndex> stack{indexFromItem(from)};
    while (!stack.empty()) {
        const QModelIndex at = stack.back();
        stack.pop_back();
        Node* node = itemFromIndex(at);
        if (node == nullptr || !visit(node, at)) continue;
        for (int k = node->childCount() - 1; k >= 0; --k)
            stack.push_back(model()->index(k, 0, at));
    }
}

bool TDirTreeView::isOpen(Node* node) const {
    return node != nullptr && isExpanded(indexFromItem(node));
}

// Runs after every merge: opens the root's first child deferred by CreateRoot, closes a node found
// empty, resumes a waiting selection and resets the watched folders.
void TDirTreeView::afterListing(Node* node) {
    if (openFirstChildLater_ && node == Root()) {
        openFirstChildLater_ = false;
        if (node->childCount() > 0) node->child(0)->setExpanded(true);
    }
    // expanding_ stops nodeExpanded and nodeCollapsed from reacting to this close.
    if (node->isExpanded() && node->childCount() == 0) {
        // Read and found empty: the node closes and loses its expand button.
        expanding_ = true;
        node->setExpanded(false);
        expanding_ = false;
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    if (pendingSelection_) {
        // The selection is copied first, because selectIDList resets pendingSelection_; resumed
        // keeps the levels already read again for this search.
        const PItemIDList target = *pendingSelection_;
        selectIDList(target, pendingMustBeThere_, true);
    }
    updateWatchSet();
}

// Busy is kept in the node's data, so it travels with the node and is cleared by storing a null
// value.
bool TDirTreeView::IsBusy(const Node* node) const {
    return node != nullptr && node->data(0, kNodeBusyRole).toBool();
}

int TDirTreeView::PendingListings() const {
    return (lister_ != nullptr ? lister_->pending() : 0) +
           (buttonsLister_ != nullptr ? buttonsLister_->pending() : 0);
}

// The busy cursor follows only lister_: listings for expand buttons never make the view look busy.
void TDirTreeView::setBusy(Node* node, bool busy) {
    if (IsBusy(node) == busy) return;
    node->setData(0, kNodeBusyRole, busy ? QVariant(true) : QVariant());
    applyIcon(node);
    if (lister_ != nullptr && lister_->pending() > 0) {
        viewport()->setCursor(Qt::BusyCursor);
    } else {
        viewport()->unsetCursor();
    }
}

// Follows a list through children already present without listing anything; any level not found
// gives null. prefix(depth+1).last() is the ID at the next level down.
TDirTreeView::Node* TDirTreeView::FindLoadedNode(const PItemIDList& list) const {
    Node* node = Root();
    if (node == nullptr || !list) return nullptr;
    for (int depth = 0; depth < list->level(); ++depth) {
        const platform::ItemPath wanted = list->prefix(depth + 1).last();
        Node* found = nullptr;
        for (int k = 0; k < node->childCount() && found == nullptr; ++k) {
            TShellFolderItem* item = ItemOf(node->child(k));
            if (item != nullptr && item->IDList == wanted) found = node->child(k);
        }
        if (found == nullptr) return nullptr;
        node = found;
    }
    return node;
}

// Asks for the children before OnExpanding is consulted, so a node refused by the handler has
// still been read.
bool TDirTreeView::CanExpand(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (destroying_ || item == nullptr) return false;
    // Under a drag a virtual folder is not opened: it takes no drop of files.
    if (pointerState_ == psDragging && item->GetLevel() >= 2 &&
        item->GetItemType() == TShItemIDType::itVirtual)
        return false;
    const bool answered = requestChildren(node, {}, Listing::Opening);
    // A folder that answered at once with no subfolders loses its expand button.
    if (answered && node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    return allow;
}

// expanding_ stops the setExpanded calls below and in the listing path from re-entering this
// handler.
void TDirTreeView::nodeExpanded(QTreeWidgetItem* node) {
    if (expanding_) return;
    expanding_ = true;
    const bool allowed = CanExpand(node);
    // A node still being read stays open, shown busy, until its folder answers.
    if (!allowed || (node->childCount() == 0 && !IsBusy(node))) node->setExpanded(false);
    expanding_ = false;
    if (allowed && node->isExpanded() && OnExpanded) OnExpanded(this, node);
    // A listing that answered has set the watch already.
    if (IsBusy(node)) updateWatchSet();
}

// A collapse changes which folders are shown but not which are held, yet the watch set is reset as
// handlers may have changed it.
void TDirTreeView::nodeCollapsed(QTreeWidgetItem* node) {
    if (expanding_) return;
    bool allow = true;
    if (OnCollapsing) OnCollapsing(this, node, allow);
    if (!allow) {
        // Refused: the node opens again as it was (its children are kept while collapsed).
        expanding_ = true;
        node->setExpanded(true);
        expanding_ = false;
        return;
    }
    if (OnCollapsed) OnCollapsed(this, node);
    updateWatchSet();
}

// Refreshes a node and, after its listing is merged, each of its direct children in turn, so a
// branch is re-read one level at a time as each answer arrives.
void TDirTreeView::refreshNode(Node* node, bool open) {
    if (open || node->childCount() > 0) {
        // The children are refreshed once the node's own listing is merged: those of an expanded
        // node, and those a collapsed node holds, as the watcher watches them.
        requestChildren(node, [this](Node* merged) {
            struct Child {
                Node* node;
                std::weak_ptr<const void> life;  // a refresh of one child may drop others
                bool open;
            };
            std::vector<Child> children;
            walkNodes(merged, [&](Node* below, const QModelIndex& at) {
                // The walk descends from the merged node only when it now has children or is open;
                // below it, children are collected and not entered.
                if (below == merged) return below->childCount() > 0 || isExpanded(at);
                children.push_back({below, static_cast<TDirTreeNode*>(below)->Life(), isExpanded(at)});
                return false;
            });
            for (const Child& child : children) {
                if (!child.life.expired()) refreshNode(child.node, child.open);
            }
        });
    } else if (TShellFolderItem* item = ItemOf(node)) {
        item->AttachNode(node);
    }
}

void TDirTreeView::RefreshTree() {
    if (Node* root = Root()) refreshNode(root, isOpen(root));
    updateWatchSet();
}

// A fresh set per call lets each folder on the way be read again at most once.
TDirTreeView::Node* TDirTreeView::FindIDListNode(const PItemIDList& list, bool* pending) {
    std::set<std::string> refreshed;
    return findNode(list, pending, nullptr, refreshed);
}

// Finds the node of an absolute list, opening each level on the way. It gives null with *pending
// set while a level is still being read, the node with *found set when reached, and the root with
// *found false when a level is not there.
TDirTreeView::Node* TDirTreeView::findNode(const PItemIDList& list, bool* pending, bool* found,
                                           std::set<std::string>& refreshed) {
    if (pending != nullptr) *pending = false;
    if (found != nullptr) *found = false;
    Node* result = Root();
    if (result == nullptr || !list) return result;
    if (list->isDesktop()) {
        if (found != nullptr) *found = true;
        return result;
    }
    // Each level is found by the item itself, not by walking the sort order: the order rests on
    // the disk and may have changed since the children were listed.
    const auto childFor = [this](Node* parent, const PItemIDList& target) -> Node* {
        for (int k = 0; k < parent->childCount(); ++k) {
            TShellFolderItem* item = ItemOf(parent->child(k));
            if (item != nullptr && item->IDList == target) return parent->child(k);
        }
        return nullptr;
    };
    Node* parent = result;
    PItemIDList rest = list;
    // CopyItemID takes the first ID of what is left and GetNextItemID drops it, so each pass goes
    // one level down.
    while (rest) {
        const PItemIDList target = CopyItemID(rest);
        if (!target) break;
        Node* node = childFor(parent, target);
        // Read once more, once in a search: the folder may have come since the level was read.
        const TShellFolderItem* parentItem = ItemOf(parent);
        // The parent is read again at most once per search, keyed by its absolute bytes in
        // refreshed.
        if (node == nullptr && parentItem != nullptr && parentItem->AbsIDList &&
            refreshed.insert(parentItem->AbsIDList->bytes()).second) {
            if (!requestChildren(parent, {})) {
                if (pending != nullptr) *pending = true;
                return nullptr;
            }
            node = childFor(parent, target);
        }
        if (node == nullptr) break;
        rest = GetNextItemID(rest);
        if (!rest) {
            if (found != nullptr) *found = true;
            return node;
        }
        // Each level passed is opened, which lists it through nodeExpanded; a level still being
        // read makes the search wait.
        node->setExpanded(true);
        if (IsBusy(node)) {
            if (pending != nullptr) *pending = true;
            return nullptr;
        }
        parent = node;
    }
    return result;
}

// --- selection -----------------------------------------------------------------------------------

std::string TDirTreeView::GetSelectedPath() {
    TShellFolderItem* item = ItemOf(currentItem());
    return item == nullptr ? std::string() : item->GetPath();
}

// A path that does not parse changes nothing.
void TDirTreeView::SetSelectedPath(std::string_view path) {
    PItemIDList list;
    if (!GetPIDLFromPath(path, list)) return;
    // A path on a mount that may not answer is parsed without asking whether it is there: that
    // shows as the walk to it lists its levels (off the window thread), and a path that is not
    // there leaves the selection as it is, as one that does not parse does.
    selectIDList(list, platform::shellNamespace().mayBlock(*list), false);
}

// mustBeThere is false: a list not found in the tree selects the root.
void TDirTreeView::SetSelectedIDList(const PItemIDList& list) {
    selectIDList(list, false, false);
}

// Selects the node of a list, resuming from afterListing when a level had to be read first; only
// the last call's target waits, since each call resets the previous one.
void TDirTreeView::selectIDList(const PItemIDList& list, bool mustBeThere, bool resumed) {
    pendingSelection_.reset();
    // A new search may read every level again; a resumed one keeps the levels already read, so a
    // folder that stays missing is not read forever.
    if (!resumed) refreshedLevels_.clear();
    if (TShellFolderItem* selected = ItemOf(currentItem())) {
        // Comparing levels first gives a cheap exit before the full SamePIDL compare.
        if (GetPIDLLevel(selected->AbsIDList) == GetPIDLLevel(list) && SamePIDL(selected->AbsIDList, list))
            return;
    }
    bool pending = false;
    bool found = false;
    Node* node = findNode(list, &pending, &found, refreshedLevels_);
    if (pending) {
        // A level on the way is still being read: the selection follows when it answers.
        pendingSelection_ = list;
        pendingMustBeThere_ = mustBeThere;
        return;
    }
    if (node == nullptr || (mustBeThere && !found)) return;
    // selecting_ marks this change as the tree's own, so Change does not treat it as the user's
    // choice.
    ++selecting_;
    setCurrentItem(node);
    --selecting_;
    scrollToItem(node);
    // The column takes the width of its names and the scroll bars their places in the next pass
    // of the event loop; a horizontal bar that comes then would cover the row just brought in.
    QTimer::singleShot(0, this, [this] {
        if (QTreeWidgetItem* current = currentItem()) scrollToItem(current);
    });
}

// Falls back to the root's list when nothing is current, and to an empty list when there is no
// root.
PItemIDList TDirTreeView::SelectedIDList() const {
    if (TShellFolderItem* item = ItemOf(currentItem())) return item->AbsIDList;
    if (TShellFolderItem* item = ItemOf(Root())) return item->AbsIDList;
    return std::nullopt;
}

void TDirTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeWidget::currentChanged(current, previous);
    // Changes the tree makes while rebuilding, or while being destroyed, are not reported.
    if (reverting_ > 0 || destroying_) return;
    Node* node = itemFromIndex(current);
    if (deleting_ == 0) {
        // A change while a button is pressed on a label is refused, because the press selects on
        // its release.
        bool allow = pointerState_ != psLeftPressed && pointerState_ != psRightPressed;
        if (allow && OnChanging) OnChanging(this, node, allow);
        // A refused change puts the previous node back under reverting_, so this handler ignores
        // the reversal.
        if (!allow && previous.isValid()) {
            ++reverting_;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            --reverting_;
            return;
        }
    }
    // Changes made while nodes are deleted skip the veto: the old node may be going and cannot
    // stay current.
    Change(node);
}

void TDirTreeView::Change(Node* node) {
    // selectedIconNode_ is the node drawn with the open icon; the old one goes back to its closed
    // icon before the new one is drawn.
    if (selectedIconNode_ != nullptr && selectedIconNode_ != node) {
        Node* old = selectedIconNode_;
        selectedIconNode_ = nullptr;
        applyIcon(old);
    }
    if (node != nullptr) {
        selectedIconNode_ = node;
        applyIcon(node);
    }
    // A choice of the user's own replaces a selection still waiting for a folder to answer.
    if (selecting_ == 0) pendingSelection_.reset();
    if (OnChange) OnChange(this, node);
    linksFollow();
}

// Invalid items are not passed on, so the combo box and list view keep what they show.
void TDirTreeView::linksFollow() {
    TShellFolderItem* item = ItemOf(currentItem());
    if (item == nullptr || !item->IsValid()) return;
    if (comboBox_) comboBox_->ShowIDList(item->AbsIDList);
    if (listView_) listView_->ShowFolder(item->AbsIDList);
}

// --- pointer -------------------------------------------------------------------------------------

bool TDirTreeView::onLabel(Node* node, QPoint pos) const {
    // The label spans from the node's rectangle's left edge across the icon, a margin of 8 and the
    // text. Example: a 16-pixel icon and a 40-pixel name give 64 pixels.
    const QRect rect = visualItemRect(node);
    const int icon = iconSize().isValid() ? iconSize().width() : 16;
    const int width = icon + 8 + fontMetrics().horizontalAdvance(node->text(0));
    return pos.x() >= rect.left() && pos.x() < rect.left() + width;
}

// A left press on a label only highlights and is kept from the base class, so nothing is selected
// until release and a drag can start from it; a press elsewhere (expand button, empty space) goes
// to the base class.
void TDirTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Node* node = itemAt(pos);
    pointerState_ = psIdle;
    pressButton_ = event->button();
    pressMoved_ = false;
    if (event->button() == Qt::LeftButton) {
        if (node != nullptr && onLabel(node, pos)) {
            setDropHighlight(node);
            pointerState_ = psLeftPressed;
            pressPoint_ = pos;
            setFocus(Qt::MouseFocusReason);
            return;  // the release selects
        }
        setDropHighlight(nullptr);
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // A right press never reaches the base class, so it never moves the selection; on the root or
    // empty space it arms only the plain menu.
    if (event->button() == Qt::RightButton) {
        if (node != nullptr && node->parent() != nullptr) {
            setDropHighlight(node);
            pointerState_ = psRightPressed;
            pressPoint_ = pos;
        }
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TDirTreeView::mouseReleaseEvent(QMouseEvent* event) {
    // pointerState_ goes back to idle before setCurrentItem, because currentChanged refuses
    // changes while a left press is held.
    if (event->button() == Qt::LeftButton && pointerState_ == psLeftPressed) {
        Node* node = dropHighlight_;
        pointerState_ = psIdle;
        setDropHighlight(nullptr);
        if (node != nullptr) {
            if (node != currentItem()) {
                setCurrentItem(node);
            }
            // With AutoExpand, Change runs again even when the node was already current, so the
            // linked controls are told once more.
            if (AutoExpand) Change(currentItem());
        }
        if (OnClick) OnClick(this);
        applyPendingChanges();
        return;
    }
    if (event->button() == Qt::LeftButton) pointerState_ = psIdle;
    // A right release opens the menu only if the press did not move far enough to start a drag; it
    // gets a node only when the press landed on a non-root node.
    if (event->button() == Qt::RightButton && pressButton_ == Qt::RightButton && !pressMoved_) {
        pressButton_ = Qt::NoButton;
        contextMenu(event->position().toPoint(), event->globalPosition().toPoint(),
                    pointerState_ == psRightPressed ? dropHighlight_ : nullptr);
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
    applyPendingChanges();
}

void TDirTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick(this);
}

void TDirTreeView::keyPressEvent(QKeyEvent* event) {
    if (TShellPopupMenu::IsMenuShortcut(*event)) {
        event->accept();
        keyboardMenu();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TDirTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // X11 asks for the menu as the right button goes down, which would leave no way to drag with
    // it: the mouse's menu comes with the release instead (mouseReleaseEvent).
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse) keyboardMenu();
}

// The menu opens at the current node's rectangle; the root has no shell menu, as with a right
// press.
void TDirTreeView::keyboardMenu() {
    Node* node = currentItem();
    const QPoint pos =
        TShellPopupMenu::KeyboardMenuPoint(*this, node != nullptr ? visualItemRect(node) : QRect());
    contextMenu(pos, viewport()->mapToGlobal(pos),
                node != nullptr && node->parent() != nullptr ? node : nullptr);
}

// Shows the handler's menu, the shell's menu of one node, or the plain PopupMenu, and acts on the
// shell verb the user chose.
void TDirTreeView::contextMenu(QPoint pos, QPoint screen, Node* node) {
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, pos, handled);
    if (!handled && shellPopup_ != nullptr && node != nullptr) {
        TShellFolderItem* item = ItemOf(node);
        // Watching stops while the shell menu is open, so the tree is not refreshed under it; it
        // starts again however the menu ends.
        StopWatching();
        contextList_.Clear();
        // The shell menu gets the node's parent folder and the node's own relative ID.
        contextList_.FolderIDList = item->GetParentIDList();
        if (item->IDList) contextList_.Add(*item->IDList);
        shellPopup_->PopupComponent = this;
        const std::weak_ptr<const void> life = static_cast<TDirTreeNode*>(node)->Life();
        const int answer = shellPopup_->PopupShell(contextList_, screen);
        // The pointer state is cleared first, so the selection may leave a deleted node.
        pointerState_ = psIdle;
        setDropHighlight(nullptr);
        if (life.expired()) {
            // A folder read while the menu was open took the node away.
            RefreshTree();
        } else if (answer == platform::verb::Delete) {
            // When the current node is deleted, the selection moves to its parent while the list
            // view stops watching.
            if (node == currentItem() && node->parent() != nullptr) {
                if (listView_) listView_->PauseWatching();
                setCurrentItem(node->parent());
                if (listView_) listView_->ResumeWatching();
            }
            RefreshTree();
            if (comboBox_) {
                comboBox_->Rebuild();
                comboBox_->ShowIDList(SelectedIDList());
            }
        } else if (answer == platform::verb::Rename) {
            editItem(node);
        } else if (answer == platform::verb::Cut) {
            // The cut mark makes applyIcon draw the node's icon disabled.
            node->setData(0, kNodeCutRole, true);
            applyIcon(node);
        }
        StartWatching();
        applyPendingChanges();
        return;
    }
    pointerState_ = psIdle;
    setDropHighlight(nullptr);
    if (!handled && PopupMenu != nullptr) PopupMenu->popup(screen);
    applyPendingChanges();
}

// --- drag and drop ---------------------------------------------------------------------------------

void TDirTreeView::mouseMoveEvent(QMouseEvent* event) {
    // A drag starts when the pressed button is still held and the pointer has moved more than 5
    // pixels on either axis. Example: press at (10,10), move to (16,10) gives 6 > 5. pressMoved_
    // then stops the right release from opening a menu.
    const QPoint pos = event->position().toPoint();
    if ((pointerState_ == psLeftPressed || pointerState_ == psRightPressed) && dropHighlight_ != nullptr &&
        (event->buttons() & pressButton_) &&
        (std::abs(pos.x() - pressPoint_.x()) > 5 || std::abs(pos.y() - pressPoint_.y()) > 5)) {
        pressMoved_ = true;
        beginDrag(pos);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

QMimeData* TDirTreeView::CreateDragData(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    // The root (level 0) and invalid items give no data, so nothing is dragged.
    if (item == nullptr || !item->IsValid() || item->GetLevel() < 1) return nullptr;
    return CreateShellDragData(item->GetParentIDList(), {*item->IDList});
}

void TDirTreeView::beginDrag(QPoint at) {
    Node* node = dropHighlight_;
    TShellFolderItem* item = ItemOf(node);
    std::uint32_t capabilities = 0;
    // The drag may copy, move or link only as far as the item's attributes allow; with none of
    // them there is no drag.
    for (const int selector : {saCanCopy, saCanMove, saCanLink}) {
        if (item != nullptr && item->HasAttribute(selector)) capabilities |= AttributeMask(selector);
    }
    bool canDrag = capabilities != 0;
    if (canDrag && OnShBeginDrag) OnShBeginDrag(this, node, pressPoint_, at.x(), at.y(), canDrag);
    QMimeData* data = canDrag ? CreateDragData(node) : nullptr;
    if (data == nullptr) return;
    // psDragging holds for the length of ExecShellDrag, so CanExpand and CanEdit refuse what they
    // refuse during a drag.
    pointerState_ = psDragging;
    ExecShellDrag(this, data, capabilities);
    pointerState_ = psIdle;
    setDropHighlight(nullptr);
    // The folder may have gone elsewhere.
    RefreshTree();
    applyPendingChanges();
}

TShellDropTarget* TDirTreeView::dropTargetFor(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || !item->IsValid()) return nullptr;
    // The root always takes a drop (into the desktop folder); below it only drop targets do.
    if (node != Root() && !item->HasAttribute(saDropTarget)) return nullptr;
    // The root always takes a drop; below it, only nodes with the drop-target attribute do.
    return DropTargetOf(dropTarget_, item->AbsIDList);
}

void TDirTreeView::dragEnterEvent(QDragEnterEvent* event) {
    // A null dragObject_ after this means the drag was refused, and later move and drop events are
    // ignored.
    dragOverCount_ = 0;
    dragOverNode_ = nullptr;
    dropTarget_.reset();
    dragObject_ = EnterShellDrag(event, viewport()->mapToGlobal(event->position().toPoint()),
                                 DragEnterAsk(this, OnShDragEnter), dragRight_);
    if (dragObject_) pointerState_ = psDragging;
}

void TDirTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!dragObject_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    Node* node = itemAt(pos);
    int effect = platform::kDropNone;
    if (node != nullptr) {
        setDropHighlight(node);
        if (TShellDropTarget* target = dropTargetFor(node)) {
            effect = target->DragOver(*dragObject_, event->modifiers(),
                                      platform::fromDropActions(event->possibleActions()));
        }
        if (OnShDragOver)
            OnShDragOver(this, *dragObject_, node, ShiftStateOf(event->modifiers(), event->buttons()),
                         pos.x(), pos.y());
        // Held over one node for more than 30 notices, a node with children opens.
        if (node == dragOverNode_) {
            if (++dragOverCount_ > 30) {
                if (node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator)
                    node->setExpanded(true);
                dragOverCount_ = 0;
            }
        } else {
            dragOverNode_ = node;
            dragOverCount_ = 0;
            // A new node under the drag restarts the one-second timer, covering platforms that
            // send no notices while the pointer rests.
            dragExpandTimer_->start();
        }
    } else {
        setDropHighlight(nullptr);
    }
    AnswerDrag(event, effect);
    // Up and down only: scrolled sideways, every name would be cut at the left.
    DragScroll(*this, pos, DragScrollSideways::No);
}

// Ends an incoming drag and applies folder changes held back while it ran.
void TDirTreeView::finishDrag() {
    dragObject_.reset();
    dropTarget_.reset();
    dragOverNode_ = nullptr;
    dragExpandTimer_->stop();
    setDropHighlight(nullptr);
    pointerState_ = psIdle;
    applyPendingChanges();
}

void TDirTreeView::dragLeaveEvent(QDragLeaveEvent*) {
    const bool hadDrag = dragObject_ != nullptr;
    finishDrag();
    // OnShDragLeave is only raised for a drag that was accepted on entry.
    if (hadDrag && OnShDragLeave) OnShDragLeave(this);
}

void TDirTreeView::dropEvent(QDropEvent* event) {
    if (!dragObject_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    Node* node = itemAt(pos);
    int effect = platform::kDropNone;
    if (node != nullptr) {
        bool defaultAction = true;
        // The handler may turn off the default action; then no drop reaches the shell.
        if (OnShDragDrop) {
            OnShDragDrop(this, *dragObject_, node, ShiftStateOf(event->modifiers(), event->buttons()),
                         pos.x(), pos.y(), defaultAction);
        }
        if (defaultAction) {
            if (TShellDropTarget* target = dropTargetFor(node)) {
                effect = target->Drop(*dragObject_, event->modifiers(),
                                      platform::fromDropActions(event->possibleActions()), dragRight_, this,
                                      viewport()->mapToGlobal(pos));
            }
        }
    }
    // The drag state is cleared before the drop is answered.
    finishDrag();
    AnswerDrag(event, effect);
    // After any effect the tree is read again and the linked list view reloads.
    if (effect == platform::kDropNone) return;
    RefreshTree();
    if (listView_) listView_->Reload();
}

// --- rename in place -----------------------------------------------------------------------------

bool TDirTreeView::CanEdit(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || !item->IsValid()) return false;
    // Covers the left-pressed, right-pressed and dragging states (1 through 3): no editing while a
    // button is held or a drag runs.
    if (pointerState_ >= psLeftPressed && pointerState_ <= psDragging) return false;
    if (node->parent() == nullptr || !item->HasAttribute(saCanRename)) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, node, allow);
    return allow;
}

bool TDirTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Triggers that need no user request go straight to the base class; every other one must pass
    // CanEdit, and the edited node is remembered for commitData.
    if (trigger == QAbstractItemView::NoEditTriggers || trigger == QAbstractItemView::CurrentChanged) {
        return QTreeWidget::edit(index, trigger, event);
    }
    Node* node = itemFromIndex(index);
    if (node == nullptr || !CanEdit(node)) return false;
    if (!QTreeWidget::edit(index, trigger, event)) return false;
    editingNode_ = node;
    return true;
}

// The base class commit is not called, so the editor's text never lands in the node; Edit puts the
// display name back.
void TDirTreeView::commitData(QWidget* editor) {
    // The new name goes to the shell, never straight into the node's text.
    auto* line = qobject_cast<QLineEdit*>(editor);
    // editingNode_ is cleared first, so a second commit of the same editor does nothing.
    Node* node = editingNode_;
    editingNode_ = nullptr;
    if (line == nullptr || node == nullptr) return;
    Edit(node, platform::fromQString(line->text()));
}

// OnEdited may change the name; an empty name renames nothing. The node shows the item's display
// name afterwards, renamed or not.
bool TDirTreeView::Edit(Node* node, std::string S) {
    if (OnEdited) OnEdited(this, node, S);
    bool renamed = false;
    if (!S.empty()) {
        // Watching stops around the rename, so the tree does not refresh over its own change.
        StopWatching();
        renamed = Rename(node, S);
        StartWatching();
    }
    if (TShellFolderItem* item = ItemOf(node)) node->setText(0, platform::toQString(item->GetDisplayName()));
    return renamed;
}

// Moves a renamed node to its place among its siblings without listing the folder.
void TDirTreeView::placeAmongSiblings(Node* node) {
    Node* parent = node->parent();
    TShellFolderItem* parentItem = ItemOf(parent);
    if (parent == nullptr || parentItem == nullptr) return;
    const bool wasCurrent = currentItem() == node;
    const bool wasExpanded = node->isExpanded();
    // The parent's edition goes up so a listing of it already in flight reads the folder again.
    ++static_cast<TDirTreeNode*>(parent)->ChildrenEdition;
    // The current node leaves and returns under deleting_ and reverting_, so the move is neither
    // vetoed nor reported.
    ++deleting_;
    ++reverting_;
    parent->takeChild(parent->indexOfChild(node));
    int at = 0;
    // Every node is a folder: the order is the shell's order of folders, asked of no disk.
    const platform::ItemPath::Item& own = ItemOf(node)->IDList->item(0);
    while (at < parent->childCount() &&
           platform::compareChildItems(ItemOf(parent->child(at))->IDList->item(0), true, own, true) < 0) {
        ++at;
    }
    parent->insertChild(at, node);
    if (wasCurrent) setCurrentItem(node);
    --reverting_;
    --deleting_;
    if (wasExpanded) node->setExpanded(true);
}

// Renames through the item's parent folder and rebuilds the node around the new ID. A refused
// rename shows the shell's error text and leaves the node as it was.
bool TDirTreeView::Rename(Node* node, const std::string& name) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || !item->HasAttribute(saCanRename) || !item->GetParentFolder()) return false;
    int error = 0;
    const auto renamed = item->ParentFolderValue()->setNameOf(*item->IDList, name, &error);
    if (!renamed) {
        platform::error(platform::renameFailureText(error));
        return false;
    }
    const bool wasExpanded = node->isExpanded();
    PItemIDList parentList = item->GetParentIDList();
    // A desktop child (level 1) has its relative ID as its absolute list; deeper nodes append it
    // to the parent's list.
    item->SetLists(renamed, item->GetLevel() == 1 ? CopyItemID(renamed) : ConcatPIDLs(parentList, renamed));
    // The children are dropped because their absolute lists still hold the old name; the expand
    // button returns and UpdateChildren reads them again under the new one.
    deleteChildren(node);
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    placeAmongSiblings(node);
    UpdateChildren(node);
    item->AttachNode(node);
    if (wasExpanded) node->setExpanded(true);
    applyIcon(node);
    // The combo box is rebuilt only for desktop children (level 1).
    if (comboBox_ && item->GetLevel() == 1) comboBox_->Rebuild();
    linksFollow();
    return true;
}

// --- properties ----------------------------------------------------------------------------------

void TDirTreeView::SetIncludeHidden(bool value) {
    if (value == includeHidden_) return;
    includeHidden_ = value;
    if (listView_) listView_->SetIncludeHidden(value);
    RefreshTree();
    if (comboBox_) {
        comboBox_->SetIncludeHidden(value);
        comboBox_->Rebuild();
        comboBox_->ShowIDList(SelectedIDList());
    }
}

// As with hidden items, the linked controls follow and every level is read again under the new
// filter.
void TDirTreeView::SetShVirtuaItems(TShVirtuaItems value) {
    if (value == virtuaItems_) return;
    virtuaItems_ = value;
    if (listView_) listView_->SetShVirtuaItems(value);
    RefreshTree();
    if (comboBox_) {
        comboBox_->SetShVirtuaItems(value);
        comboBox_->Rebuild();
        comboBox_->ShowIDList(SelectedIDList());
    }
}

TDirListView* TDirTreeView::ItoListView() const {
    return listView_;
}

TDirComboBox* TDirTreeView::ItoComboBox() const {
    return comboBox_;
}

// Copies the tree's settings to the new list view and shows the selected folder in it; the old
// list view is released only if it still points here.
void TDirTreeView::SetItoListView(TDirListView* list) {
    if (listView_ == list) return;
    if (listView_ && listView_->TreeLink() == this) listView_->SetTreeLink(nullptr);
    listView_ = list;
    if (list == nullptr) return;
    list->SetTreeLink(this);
    list->SetShVirtuaItems(virtuaItems_);
    list->SetIncludeHidden(includeHidden_);
    list->ShowFolder(SelectedIDList());
}

void TDirTreeView::SetItoComboBox(TDirComboBox* combo) {
    if (comboBox_ == combo) return;
    if (comboBox_ && comboBox_->TreeLink() == this) comboBox_->SetTreeLink(nullptr);
    comboBox_ = combo;
    if (combo == nullptr) return;
    combo->SetTreeLink(this);
    combo->SetShVirtuaItems(virtuaItems_);
    combo->SetIncludeHidden(includeHidden_);
    combo->Rebuild();
    combo->ShowIDList(SelectedIDList());
}

// Removing the check state clears its data, so no empty box is left drawn.
void TDirTreeView::SetCheckboxes(bool value) {
    if (value == checkboxes_) return;
    checkboxes_ = value;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (value) {
            (*it)->setCheckState(0, Qt::Unchecked);
        } else {
            (*it)->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
}

// AutoPopup is turned off because the tree opens the shell menu itself, on the right button's
// release.
void TDirTreeView::SetShellPopupMenu(TShellPopupMenu* menu) {
    shellPopup_ = menu;
    if (menu != nullptr) menu->AutoPopup = false;
}

// A style or theme change forgets every icon index and the shown-icon key, so applyIcon looks up
// and sets each icon again.
void TDirTreeView::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() != QEvent::StyleChange && event->type() != QEvent::ThemeChange) return;
    // The icon theme may have changed: look the icons up again.
    platform::IconStore::instance().reset();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (TShellFolderItem* item = ItemOf(*it)) {
            item->IconIndex = -1;
            item->OpenIconIndex = -1;
            static_cast<TDirTreeNode*>(*it)->ShownIcon = TDirTreeNode::kNoIcon;
            applyIcon(*it);
        }
    }
}

// --- watching ------------------------------------------------------------------------------------

std::vector<std::string> TDirTreeView::WatchSet() const {
    std::vector<std::string> folders;
    walkNodes(Root(), [&](Node* node, const QModelIndex& at) {
        // Every folder whose children the tree holds, shown or not: a collapsed node keeps the
        // children it read, and they are used as they stand (the renamer adds a folder's
        // subfolders from them without opening it); one without children while it is being read.
        if (node->childCount() == 0 && !(IsBusy(node) && isExpanded(at))) return false;
        // Folders on shares are not watched: they may not answer.
        if (TShellFolderItem* item = ItemOf(node);
            item != nullptr && item->AbsIDList && !platform::shellNamespace().mayBlock(*item->AbsIDList)) {
            const std::string path = item->GetPath();
            if (!path.empty()) folders.push_back(path);
        }
        return true;
    });
    return folders;
}

// Nothing is set while watching is stopped or the tree is being destroyed.
void TDirTreeView::updateWatchSet() {
    if (watcher_ && watchSuspended_ == 0 && !destroying_) {
        const auto folders = WatchSet();
        watcher_->SetDirectories(&folders);
    }
}

// StopWatching and StartWatching nest: watching resumes only when every stop has had its start.
void TDirTreeView::StartWatching() {
    if (watchSuspended_ > 0) --watchSuspended_;
    updateWatchSet();
}

void TDirTreeView::StopWatching() {
    ++watchSuspended_;
    if (watcher_) watcher_->SetDirectories(nullptr);
}

// While a button is held or a drag runs, the change is only noted; applyPendingChanges runs it
// once the pointer is idle again.
void TDirTreeView::DirsChanged(TShDirWatcher*) {
    if (pointerState_ != psIdle) {
        pendingChanges_ = true;
        return;
    }
    pendingChanges_ = false;
    RefreshTree();
    if (comboBox_) {
        comboBox_->Rebuild();
        comboBox_->ShowIDList(SelectedIDList());
    }
}

void TDirTreeView::applyPendingChanges() {
    if (pendingChanges_ && pointerState_ == psIdle) DirsChanged(watcher_.get());
}

// Routed through the watcher while it runs, so device notices arrive in order with its other
// notices; otherwise they are handled here directly.
void TDirTreeView::NotifyDeviceChange(const TDeviceChangeData& notice) {
    auto data = std::make_unique<TDeviceChangeData>(notice);
    if (watcher_ && !watcher_->Stopped()) {
        watcher_->DeviceChanged(std::move(data));
    } else if (!destroying_) {
        DeviceChanged(nullptr, std::move(data));
    }
}

void TDirTreeView::DeviceChanged(TShDirWatcher*, std::unique_ptr<TDeviceChangeData> Data) {
    if (!Data || destroying_) return;
    // Whether the selection lies on the volume of the notice (by its mount point, under the
    // computer or the network).
    const auto selectionOn = [this](const PItemIDList& volume) {
        const TShellFolderItem* selected = ItemOf(currentItem());
        if (!volume || volume->level() < 2 || selected == nullptr || GetPIDLLevel(selected->AbsIDList) < 2)
            return false;
        return selected->AbsIDList->item(1) == volume->item(1);
    };
    if (Data->Kind == 1) {
        if (Data->Event == DBT_DEVICEARRIVAL) {
            // An arriving volume's node may be found by listing the levels to it; a node that
            // matches gets the notice's name and fresh icons.
            Node* node = FindIDListNode(Data->IDList);
            TShellFolderItem* item = ItemOf(node);
            if (node != nullptr && node != Root() && item != nullptr && item->AbsIDList == Data->IDList) {
                item->IconIndex = -1;
                item->OpenIconIndex = -1;
                item->DisplayName = Data->Text;
                node->setText(0, platform::toQString(Data->Text));
                applyIcon(node);
            }
            if (comboBox_) {
                // The combo box's matching entries get the new name and fresh icons too.
                for (int k = 0; k < comboBox_->ComboList().Count(); ++k) {
                    TShellComboItem* entry = comboBox_->ComboList().Items(k);
                    if (entry->AbsIDList != Data->IDList) continue;
                    entry->IconIndex = -1;
                    entry->OpenIconIndex = -1;
                    entry->DisplayName = Data->Text;
                    comboBox_->setItemText(k, platform::toQString(Data->Text));
                }
            }
        } else if (Node* node = FindLoadedNode(Data->IDList)) {
            // The volume is gone: its node goes, and a selection on it moves to its parent.
            Node* parent = node->parent();
            const bool selected = selectionOn(Data->IDList);
            if (selected && parent != nullptr) setCurrentItem(parent);
            deleteChildren(node);
            // The parent is read again, which removes the node when its volume is no longer
            // listed.
            if (parent != nullptr) UpdateChildren(parent);
            if (comboBox_) {
                comboBox_->Rebuild();
                comboBox_->ShowIDList(SelectedIDList());
            }
        }
        updateWatchSet();
        return;
    }
    // A network share.
    if (Data->Event != DBT_DEVICEARRIVAL && selectionOn(Data->IDList) && Root() != nullptr)
        setCurrentItem(Root());
    RefreshTree();
    if (comboBox_) {
        comboBox_->Rebuild();
        comboBox_->ShowIDList(SelectedIDList());
    }
}

// Releases the ended watcher on the next pass of the event loop and hands an error to the
// application; the tree stays usable but follows no more folder changes.
void TDirTreeView::watcherEnded() {
    // Called from the watcher itself: let it go once the call has returned.
    QTimer::singleShot(0, this, [this] { watcher_.reset(); });
    if (auto* app = platform::Application::instance()) {
        app->handleException(std::make_exception_ptr(
                                 platform::RuntimeError(platform::ansi("フォルダの変更を監視できません。"))),
                             true);
    }
}

}  // namespace sorvane::controls
