#include "controls/shell/dir_tree_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/shell/icon_store.h"

namespace sorvane::controls {

namespace {

// Node role marking a node shown as cut.
constexpr int kNodeCutRole = Qt::UserRole + 3;

std::string renameFailureText(int error) {
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return platform::ansi("同じ名前のファイルまたはフォルダが既にあります。");
        case EINVAL:
            return platform::ansi("ファイル名に使えない文字が含まれています。");
        default:
            return platform::ansi("名前を変更できません。");
    }
}

}  // namespace

// --- TDirTreeNode --------------------------------------------------------------------------------

TDirTreeNode::TDirTreeNode(std::unique_ptr<TShellFolderItem> item) : item_(std::move(item)) {
    if (item_) item_->Node = this;
}

TDirTreeNode::~TDirTreeNode() = default;

// --- TDirTreeView --------------------------------------------------------------------------------

TDirTreeView::TDirTreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    header()->hide();
    setIndentation(19);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemExpanded, this, &TDirTreeView::nodeExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &TDirTreeView::nodeCollapsed);

    watcher_ = std::make_unique<TShDirWatcher>(
        nullptr, FILE_NOTIFY_CHANGE_DIR_NAME,
        [this](TShDirWatcher* sender, std::unique_ptr<TDeviceChangeData> data) {
            DeviceChanged(sender, std::move(data));
        },
        [this](TShDirWatcher* sender) { DirsChanged(sender); });
    watcher_->OnTerminate = [this] { watcherEnded(); };
    CreateRoot();
    StartWatching();
}

TDirTreeView::~TDirTreeView() {
    destroying_ = true;
    if (watcher_) watcher_->Stop();
    ++deleting_;
    clear();
}

TShellFolderItem* TDirTreeView::ItemOf(const Node* node) {
    return node == nullptr ? nullptr : static_cast<const TDirTreeNode*>(node)->Data();
}

TDirTreeView::Node* TDirTreeView::Root() const {
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

TDirTreeView::Node* TDirTreeView::newNode(std::unique_ptr<TShellFolderItem> item) {
    auto* node = new TDirTreeNode(std::move(item));
    node->setText(0, platform::toQString(node->Data()->GetDisplayName()));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    if (checkboxes_) node->setCheckState(0, Qt::Unchecked);
    node->Data()->AttachNode(node);
    applyIcon(node);
    return node;
}

void TDirTreeView::deleteChildren(Node* node) {
    while (node->childCount() > 0)
        deleteNode(node->child(node->childCount() - 1));
}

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

void TDirTreeView::applyIcon(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr) return;
    const bool selected = node == currentItem();
    const int index = selected ? item->GetOpenIconIndex() : item->GetIconIndex();
    QIcon icon = platform::IconStore::instance().icon(index);
    if (node->data(0, kNodeCutRole).toBool()) {
        const QSize size = iconSize().isValid() ? iconSize() : QSize(16, 16);
        icon = QIcon(icon.pixmap(size, QIcon::Disabled));
    }
    node->setIcon(0, icon);
    if (selected) {
        if (OnGetSelectedIndex) OnGetSelectedIndex(this, node);
    } else if (OnGetImageIndex) {
        OnGetImageIndex(this, node);
    }
}

void TDirTreeView::setDropHighlight(Node* node) {
    if (dropHighlight_ != nullptr) {
        dropHighlight_->setData(0, Qt::BackgroundRole, QVariant());
        dropHighlight_->setData(0, Qt::ForegroundRole, QVariant());
    }
    dropHighlight_ = node;
    if (node != nullptr) {
        node->setBackground(0, palette().highlight());
        node->setForeground(0, palette().highlightedText());
    }
}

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
    root->setExpanded(true);
    if (root->childCount() > 0) root->child(0)->setExpanded(true);
    setCurrentItem(root);
}

// --- children ------------------------------------------------------------------------------------

int TDirTreeView::EnumChildren(const platform::ShellFolder& folder, TShellFolderItem& item,
                               std::vector<std::unique_ptr<TShellFolderItem>>& list) {
    unsigned flags = platform::shcontf::Folders;
    if (includeHidden_) flags |= platform::shcontf::IncludeHidden;
    const auto children = folder.enumObjects(flags);
    if (!children) return 0;
    const int level = item.GetLevel();
    const TShItemIDType parentType = level == 1 ? item.GetItemType() : TShItemIDType::itUnknown;
    for (const platform::ItemPath& relative : *children) {
        auto child = std::make_unique<TShellFolderItem>(
            relative, level == 0 ? CopyPIDL(relative) : ConcatPIDLs(item.AbsIDList, relative));
        bool keep = true;
        if (level == 0) {
            const TShItemIDType type = child->GetItemType();
            if ((type == TShItemIDType::itBitBucket && !virtuaItems_.Contains(type)) ||
                (type == TShItemIDType::itNetWork && !virtuaItems_.Contains(type)) ||
                type == TShItemIDType::itVirtual) {
                keep = false;
            }
        } else if (level == 1) {
            if (parentType == TShItemIDType::itMyComputer &&
                !virtuaItems_.Contains(TShItemIDType::itVirtual) &&
                child->GetItemType() == TShItemIDType::itVirtual) {
                keep = false;
            }
            if (parentType == TShItemIDType::itNetWork && !virtuaItems_.Contains(TShItemIDType::itNetWork))
                keep = false;
        }
        if (keep) list.push_back(std::move(child));
    }
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        return folder.compareIds(*a->IDList, *b->IDList) < 0;
    });
    return static_cast<int>(list.size());
}

void TDirTreeView::UpdateChildren(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || !item->IsValid() || !item->GetParentFolder()) return;
    std::optional<platform::ShellFolder> folder =
        item->GetLevel() == 0 ? std::optional<platform::ShellFolder>(DesktopFolder())
                              : item->ParentFolderValue()->bindToObject(*item->IDList);
    if (!folder) return;
    std::vector<std::unique_ptr<TShellFolderItem>> list;
    EnumChildren(*folder, *item, list);
    // A node whose item is still listed is kept whatever the comparison says: the order rests on
    // attributes read from the disk, which can change between the listing and this merge, and a
    // node dropped and made again would lose its selection, its subtree and every pointer to it.
    const auto key = [](const TShellFolderItem* entry) {
        return entry != nullptr && entry->IDList ? entry->IDList->bytes() : std::string();
    };
    std::set<std::string> listed;
    for (const auto& entry : list)
        listed.insert(key(entry.get()));
    for (int k = node->childCount() - 1; k >= 0; --k)
        if (listed.count(key(ItemOf(node->child(k)))) == 0) deleteNode(node->child(k));

    std::map<std::string, Node*> kept;
    for (int k = 0; k < node->childCount(); ++k)
        kept.emplace(key(ItemOf(node->child(k))), node->child(k));
    int position = 0;
    for (auto& entry : list) {
        if (const auto found = kept.find(key(entry.get())); found != kept.end()) {
            position = node->indexOfChild(found->second) + 1;
            continue;
        }
        while (position < node->childCount() &&
               ComparePIDLs(folder, ItemOf(node->child(position))->IDList, entry->IDList) == 2)
            ++position;
        node->insertChild(position, newNode(std::move(entry)));
        ++position;
    }
}

bool TDirTreeView::CanExpand(Node* node) {
    if (destroying_ || ItemOf(node) == nullptr) return false;
    UpdateChildren(node);
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    bool allow = true;
    if (OnExpanding) OnExpanding(this, node, allow);
    return allow;
}

void TDirTreeView::nodeExpanded(QTreeWidgetItem* node) {
    if (expanding_) return;
    expanding_ = true;
    const bool allowed = CanExpand(node);
    if (!allowed || node->childCount() == 0) node->setExpanded(false);
    expanding_ = false;
    if (allowed && node->isExpanded() && OnExpanded) OnExpanded(this, node);
    updateWatchSet();
}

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

void TDirTreeView::refreshNode(Node* node) {
    if (node->isExpanded() || node->childCount() > 0) {
        UpdateChildren(node);
    } else if (TShellFolderItem* item = ItemOf(node)) {
        item->AttachNode(node);
    }
    if (!node->isExpanded()) return;
    std::vector<Node*> children;
    for (int k = 0; k < node->childCount(); ++k)
        children.push_back(node->child(k));
    for (Node* child : children)
        refreshNode(child);
}

void TDirTreeView::RefreshTree() {
    if (Node* root = Root()) refreshNode(root);
    updateWatchSet();
}

TDirTreeView::Node* TDirTreeView::FindIDListNode(const PItemIDList& list) {
    Node* result = Root();
    if (result == nullptr || !list) return result;
    if (list->isDesktop()) return result;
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
    while (rest) {
        const PItemIDList target = CopyItemID(rest);
        if (!target) break;
        Node* node = childFor(parent, target);
        if (node == nullptr) {
            UpdateChildren(parent);
            node = childFor(parent, target);
        }
        if (node == nullptr) break;
        rest = GetNextItemID(rest);
        if (!rest) return node;
        node->setExpanded(true);
        if (node->childCount() == 0) UpdateChildren(node);
        parent = node;
    }
    return result;
}

// --- selection -----------------------------------------------------------------------------------

std::string TDirTreeView::GetSelectedPath() {
    TShellFolderItem* item = ItemOf(currentItem());
    return item == nullptr ? std::string() : item->GetPath();
}

void TDirTreeView::SetSelectedPath(std::string_view path) {
    PItemIDList list;
    if (!GetPIDLFromPath(path, list)) return;
    SetSelectedIDList(list);
}

void TDirTreeView::SetSelectedIDList(const PItemIDList& list) {
    if (TShellFolderItem* selected = ItemOf(currentItem())) {
        if (GetPIDLLevel(selected->AbsIDList) == GetPIDLLevel(list) &&
            ComparePIDLs(DesktopFolder(), selected->AbsIDList, list) == 0) {
            return;
        }
    }
    Node* node = FindIDListNode(list);
    if (node == nullptr) return;
    setCurrentItem(node);
    scrollToItem(node);
}

PItemIDList TDirTreeView::SelectedIDList() const {
    if (TShellFolderItem* item = ItemOf(currentItem())) return item->AbsIDList;
    if (TShellFolderItem* item = ItemOf(Root())) return item->AbsIDList;
    return std::nullopt;
}

void TDirTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeWidget::currentChanged(current, previous);
    if (reverting_ > 0 || destroying_) return;
    Node* node = itemFromIndex(current);
    if (deleting_ == 0) {
        bool allow = pointerState_ != psLeftPressed && pointerState_ != psRightPressed;
        if (allow && OnChanging) OnChanging(this, node, allow);
        if (!allow && previous.isValid()) {
            ++reverting_;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            --reverting_;
            return;
        }
    }
    Change(node);
}

void TDirTreeView::Change(Node* node) {
    if (selectedIconNode_ != nullptr && selectedIconNode_ != node) {
        Node* old = selectedIconNode_;
        selectedIconNode_ = nullptr;
        applyIcon(old);
    }
    if (node != nullptr) {
        selectedIconNode_ = node;
        applyIcon(node);
    }
    if (OnChange) OnChange(this, node);
}

// --- pointer -------------------------------------------------------------------------------------

bool TDirTreeView::onLabel(Node* node, QPoint pos) const {
    const QRect rect = visualItemRect(node);
    const int icon = iconSize().isValid() ? iconSize().width() : 16;
    const int width = icon + 8 + fontMetrics().horizontalAdvance(node->text(0));
    return pos.x() >= rect.left() && pos.x() < rect.left() + width;
}

void TDirTreeView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    Node* node = itemAt(pos);
    pointerState_ = psIdle;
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
    if (event->button() == Qt::LeftButton && pointerState_ == psLeftPressed) {
        Node* node = dropHighlight_;
        pointerState_ = psIdle;
        setDropHighlight(nullptr);
        if (node != nullptr) {
            if (node != currentItem()) {
                setCurrentItem(node);
            }
            if (AutoExpand) Change(currentItem());
        }
        if (OnClick) OnClick(this);
        applyPendingChanges();
        return;
    }
    if (event->button() == Qt::LeftButton) pointerState_ = psIdle;
    QTreeWidget::mouseReleaseEvent(event);
    applyPendingChanges();
}

void TDirTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick(this);
}

void TDirTreeView::contextMenuEvent(QContextMenuEvent* event) {
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, event->pos(), handled);
    Node* node = dropHighlight_;
    if (!handled && pointerState_ == psRightPressed && shellPopup_ != nullptr && node != nullptr) {
        TShellFolderItem* item = ItemOf(node);
        StopWatching();
        contextList_.Clear();
        contextList_.FolderIDList = item->GetParentIDList();
        if (item->IDList) contextList_.Add(*item->IDList);
        shellPopup_->PopupComponent = this;
        const int answer = shellPopup_->PopupShell(contextList_, event->globalPos());
        // The pointer state is cleared first, so the selection may leave a deleted node.
        pointerState_ = psIdle;
        setDropHighlight(nullptr);
        if (answer == platform::verb::Delete) {
            if (node == currentItem() && node->parent() != nullptr) setCurrentItem(node->parent());
            RefreshTree();
        } else if (answer == platform::verb::Rename) {
            editItem(node);
        } else if (answer == platform::verb::Cut) {
            node->setData(0, kNodeCutRole, true);
            applyIcon(node);
        }
        StartWatching();
        applyPendingChanges();
        return;
    }
    pointerState_ = psIdle;
    setDropHighlight(nullptr);
    if (!handled && PopupMenu != nullptr) PopupMenu->popup(event->globalPos());
    applyPendingChanges();
}

// --- rename in place -----------------------------------------------------------------------------

bool TDirTreeView::CanEdit(Node* node) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || !item->IsValid()) return false;
    if (pointerState_ >= psLeftPressed && pointerState_ <= psDragging) return false;
    if (node->parent() == nullptr || !item->HasAttribute(saCanRename)) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, node, allow);
    return allow;
}

bool TDirTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == QAbstractItemView::NoEditTriggers || trigger == QAbstractItemView::CurrentChanged) {
        return QTreeWidget::edit(index, trigger, event);
    }
    Node* node = itemFromIndex(index);
    if (node == nullptr || !CanEdit(node)) return false;
    if (!QTreeWidget::edit(index, trigger, event)) return false;
    editingNode_ = node;
    return true;
}

void TDirTreeView::commitData(QWidget* editor) {
    // The new name goes to the shell, never straight into the node's text.
    auto* line = qobject_cast<QLineEdit*>(editor);
    Node* node = editingNode_;
    editingNode_ = nullptr;
    if (line == nullptr || node == nullptr) return;
    Edit(node, platform::fromQString(line->text()));
}

bool TDirTreeView::Edit(Node* node, std::string S) {
    if (OnEdited) OnEdited(this, node, S);
    bool renamed = false;
    if (!S.empty()) {
        StopWatching();
        renamed = Rename(node, S);
        StartWatching();
    }
    if (TShellFolderItem* item = ItemOf(node)) node->setText(0, platform::toQString(item->GetDisplayName()));
    return renamed;
}

void TDirTreeView::placeAmongSiblings(Node* node) {
    Node* parent = node->parent();
    TShellFolderItem* parentItem = ItemOf(parent);
    if (parent == nullptr || parentItem == nullptr) return;
    std::optional<platform::ShellFolder> folder =
        parentItem->GetLevel() == 0     ? std::optional<platform::ShellFolder>(DesktopFolder())
        : parentItem->GetParentFolder() ? parentItem->ParentFolderValue()->bindToObject(*parentItem->IDList)
                                        : std::nullopt;
    if (!folder) return;
    const bool wasCurrent = currentItem() == node;
    const bool wasExpanded = node->isExpanded();
    ++deleting_;
    ++reverting_;
    parent->takeChild(parent->indexOfChild(node));
    int at = 0;
    while (at < parent->childCount() &&
           ComparePIDLs(folder, ItemOf(parent->child(at))->IDList, ItemOf(node)->IDList) == 2) {
        ++at;
    }
    parent->insertChild(at, node);
    if (wasCurrent) setCurrentItem(node);
    --reverting_;
    --deleting_;
    if (wasExpanded) node->setExpanded(true);
}

bool TDirTreeView::Rename(Node* node, const std::string& name) {
    TShellFolderItem* item = ItemOf(node);
    if (item == nullptr || !item->HasAttribute(saCanRename) || !item->GetParentFolder()) return false;
    int error = 0;
    const auto renamed = item->ParentFolderValue()->setNameOf(*item->IDList, name, &error);
    if (!renamed) {
        platform::error(renameFailureText(error));
        return false;
    }
    const bool wasExpanded = node->isExpanded();
    PItemIDList parentList = item->GetParentIDList();
    item->SetLists(renamed, item->GetLevel() == 1 ? CopyItemID(renamed) : ConcatPIDLs(parentList, renamed));
    deleteChildren(node);
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    placeAmongSiblings(node);
    UpdateChildren(node);
    item->AttachNode(node);
    if (wasExpanded) node->setExpanded(true);
    applyIcon(node);
    return true;
}

// --- properties ----------------------------------------------------------------------------------

void TDirTreeView::SetIncludeHidden(bool value) {
    if (value == includeHidden_) return;
    includeHidden_ = value;
    RefreshTree();
}

void TDirTreeView::SetShVirtuaItems(TShVirtuaItems value) {
    if (value == virtuaItems_) return;
    virtuaItems_ = value;
    RefreshTree();
}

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

void TDirTreeView::SetShellPopupMenu(TShellPopupMenu* menu) {
    shellPopup_ = menu;
    if (menu != nullptr) menu->AutoPopup = false;
}

void TDirTreeView::changeEvent(QEvent* event) {
    QTreeWidget::changeEvent(event);
    if (event->type() != QEvent::StyleChange && event->type() != QEvent::ThemeChange) return;
    // The icon theme may have changed: look the icons up again.
    platform::IconStore::instance().reset();
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (TShellFolderItem* item = ItemOf(*it)) {
            item->IconIndex = -1;
            item->OpenIconIndex = -1;
            applyIcon(*it);
        }
    }
}

// --- watching ------------------------------------------------------------------------------------

std::vector<std::string> TDirTreeView::WatchSet() const {
    std::vector<std::string> folders;
    std::vector<Node*> stack;
    if (Node* root = Root()) stack.push_back(root);
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (!node->isExpanded()) continue;
        if (TShellFolderItem* item = ItemOf(node)) {
            const std::string path = item->GetPath();
            if (!path.empty()) folders.push_back(path);
        }
        for (int k = 0; k < node->childCount(); ++k)
            stack.push_back(node->child(k));
    }
    return folders;
}

void TDirTreeView::updateWatchSet() {
    if (watcher_ && watchSuspended_ == 0 && !destroying_) {
        const auto folders = WatchSet();
        watcher_->SetDirectories(&folders);
    }
}

void TDirTreeView::StartWatching() {
    if (watchSuspended_ > 0) --watchSuspended_;
    updateWatchSet();
}

void TDirTreeView::StopWatching() {
    ++watchSuspended_;
    if (watcher_) watcher_->SetDirectories(nullptr);
}

void TDirTreeView::DirsChanged(TShDirWatcher*) {
    if (pointerState_ != psIdle) {
        pendingChanges_ = true;
        return;
    }
    pendingChanges_ = false;
    RefreshTree();
}

void TDirTreeView::applyPendingChanges() {
    if (pendingChanges_ && pointerState_ == psIdle) DirsChanged(watcher_.get());
}

void TDirTreeView::DeviceChanged(TShDirWatcher*, std::unique_ptr<TDeviceChangeData>) {}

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
