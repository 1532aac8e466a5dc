#pragma once
// The folder tree: one root, the desktop; below it the computer, the desktop folder's entries and,
// by setting, the trash and the network; deeper, the subfolders of each folder. Children are read
// when a node is expanded, kept in the shell's order, and merged in place on refresh, so expanded
// branches, the selection and the nodes themselves survive it. Reading runs off the window
// thread: a folder that is slow to answer shows as busy and its children come when it answers.
// The tree follows changes on disk through its directory watcher on the folders whose children it
// holds (expanded or not) and volumes that come and go through the device hub, renames folders in
// place, shows the shell's context menu, and is a drag source and a drop target. A linked list view
// and combo box show the folder selected in it.
//
// A left press on a node does not select it: the release does (pointer state 1). A right press on
// a node below the root arms the shell's context menu (state 2). While a button is held, changes
// on disk wait and are applied on release.

#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_drag.h"
#include "controls/shell/shell_items.h"
#include "controls/shell/shell_notify.h"
#include "controls/shell/shell_popup_menu.h"
#include "platform/shell/folder_lister.h"

class QMenu;
class QTimer;

namespace sorvane::controls {

// A tree node with the item object it owns.
class SORVANE_CONTROLS_EXPORT TDirTreeNode final : public QTreeWidgetItem {
public:
    explicit TDirTreeNode(std::unique_ptr<TShellFolderItem> item);
    ~TDirTreeNode() override;
    TShellFolderItem* Data() const noexcept { return item_.get(); }
    // Expires when the node is deleted: what outlives a call (a listing still to come, a walk over
    // nodes of which some may go meanwhile) holds this rather than the node.
    std::weak_ptr<const void> Life() const { return life_; }

    // The icon the node shows, as the tree last set it (kNoIcon before): set again only when it
    // changes, as every icon set is a change the view repaints.
    static constexpr long long kNoIcon = -1;
    long long ShownIcon = kNoIcon;
    // Counts the changes the tree made to the node's children (a merged listing, a rename or
    // delete among them): a listing asked for before the last of them is out of date when it comes.
    unsigned ChildrenEdition = 0;

private:
    std::unique_ptr<TShellFolderItem> item_;
    std::shared_ptr<const void> life_ = std::make_shared<char>(0);
};

class TDirListView;
class TDirComboBox;

// Data role of a node whose children are being read.
inline constexpr int kNodeBusyRole = Qt::UserRole + 4;

// When the tree reads its root.
enum class TRootListing {
    Waited,      // in the constructor, when the folders answer within the lister's grace period
    AfterPaint,  // nothing waited for until the tree's window (its parent's at construction) has
                 // painted: the root shows busy until its folders answer, and the icons are
                 // looked up once the window has painted
};

class SORVANE_CONTROLS_EXPORT TDirTreeView : public QTreeWidget {
    Q_OBJECT
public:
    using Node = QTreeWidgetItem;
    enum PointerState { psIdle = 0, psLeftPressed = 1, psRightPressed = 2, psDragging = 3 };

    explicit TDirTreeView(QWidget* parent = nullptr, TRootListing rootListing = TRootListing::Waited);
    ~TDirTreeView() override;

    // --- properties ------------------------------------------------------------------------------
    bool IncludeHidden() const noexcept { return includeHidden_; }
    void SetIncludeHidden(bool value);
    TShVirtuaItems ShVirtuaItems() const noexcept { return virtuaItems_; }
    void SetShVirtuaItems(TShVirtuaItems value);
    bool Checkboxes() const noexcept { return checkboxes_; }
    void SetCheckboxes(bool value);
    TShellPopupMenu* ShellPopupMenu() const noexcept { return shellPopup_; }
    void SetShellPopupMenu(TShellPopupMenu* menu);
    // The list view and the combo box kept showing the selected folder.
    TDirListView* ItoListView() const;
    void SetItoListView(TDirListView* list);
    TDirComboBox* ItoComboBox() const;
    void SetItoComboBox(TDirComboBox* combo);
    // The tree's own popup menu (a context menu asked for from the keyboard or on the root).
    QMenu* PopupMenu = nullptr;
    // The release of a press raises the change handling once more.
    bool AutoExpand = false;

    // --- events ----------------------------------------------------------------------------------
    std::function<void(TDirTreeView* Sender, Node* node)> OnChange;
    std::function<void(TDirTreeView* Sender, Node* node, bool& AllowChange)> OnChanging;
    std::function<void(TDirTreeView* Sender)> OnClick;
    std::function<void(TDirTreeView* Sender)> OnDblClick;
    std::function<void(TDirTreeView* Sender, Node* node, bool& AllowExpansion)> OnExpanding;
    std::function<void(TDirTreeView* Sender, Node* node)> OnExpanded;
    // Asked once the node has closed: a refusal opens it again at once.
    std::function<void(TDirTreeView* Sender, Node* node, bool& AllowCollapse)> OnCollapsing;
    std::function<void(TDirTreeView* Sender, Node* node)> OnCollapsed;
    std::function<void(TDirTreeView* Sender, Node* node, bool& AllowEdit)> OnEditing;
    std::function<void(TDirTreeView* Sender, Node* node, std::string& S)> OnEdited;
    std::function<void(TDirTreeView* Sender, Node* node)> OnDeletion;
    std::function<void(TDirTreeView* Sender, Node* node)> OnGetImageIndex;
    std::function<void(TDirTreeView* Sender, Node* node)> OnGetSelectedIndex;
    std::function<void(TDirTreeView* Sender, QPoint MousePos, bool& Handled)> OnContextPopup;
    std::function<void(TDirTreeView* Sender, Node* node, QPoint Pt, int X, int Y, bool& CanDrag)>
        OnShBeginDrag;
    std::function<void(TDirTreeView* Sender, const TShellDragObject& DragObject, TShiftState Shift, QPoint Pt,
                       bool& Accept)>
        OnShDragEnter;
    std::function<void(TDirTreeView* Sender, const TShellDragObject& DragObject, Node* node,
                       TShiftState Shift, int X, int Y)>
        OnShDragOver;
    std::function<void(TDirTreeView* Sender, const TShellDragObject& DragObject, Node* node,
                       TShiftState Shift, int X, int Y, bool& DefaultAction)>
        OnShDragDrop;
    std::function<void(TDirTreeView* Sender)> OnShDragLeave;

    // --- operations ------------------------------------------------------------------------------
    // File-system path of the selected node ("" when none or it has none). The root gives the
    // desktop folder.
    std::string GetSelectedPath();
    // Selects the node of a full path; a path that does not parse changes nothing. The walk to it
    // reads the levels on the way off the window thread, as they answer; on a mount that may not
    // answer, a path found missing on the way changes nothing either.
    void SetSelectedPath(std::string_view path);
    // Selects the node of an absolute list (the root when it is not in the tree), unless the
    // selected node already shows it.
    void SetSelectedIDList(const PItemIDList& list);
    // The selected node's absolute list, else the root's, else none.
    PItemIDList SelectedIDList() const;
    // Brings every visible node in step with the disk.
    void RefreshTree();

    Node* Root() const;
    Node* Selected() const { return currentItem(); }
    static TShellFolderItem* ItemOf(const Node* node);
    // The node of an absolute list, reading the levels on the way as needed; the root when the
    // list is not in the tree. Null with `*pending` set when a level is still being read.
    Node* FindIDListNode(const PItemIDList& list, bool* pending = nullptr);
    // The node of an absolute list among the nodes already read (null when there is none).
    Node* FindLoadedNode(const PItemIDList& list) const;
    // Merges a node's children with what the shell lists (at once, or when a slow folder answers).
    void UpdateChildren(Node* node);
    // True while a node's children are being read.
    bool IsBusy(const Node* node) const;
    // Listings asked for and not answered yet (those that bring the expand buttons too).
    int PendingListings() const;
    // The data a drag of a node hands over.
    QMimeData* CreateDragData(Node* node);
    // Collapsed nodes keep their children; this refreshes expanding ones.
    bool CanExpand(Node* node);
    bool CanEdit(Node* node);
    int PointerStateValue() const noexcept { return pointerState_; }
    Node* DropHighlighted() const noexcept { return dropHighlight_; }

    // --- watching ------------------------------------------------------------------------------
    void StartWatching();
    void StopWatching();
    TShDirWatcher* Watcher() const noexcept { return watcher_.get(); }
    // The folders whose children the tree holds (expanded or not), which the watcher is given.
    std::vector<std::string> WatchSet() const;
    // Watcher callbacks (run on the window thread).
    void DirsChanged(TShDirWatcher* Sender);
    // A device notice of the hub: it reaches DeviceChanged after the watcher's quiet period.
    void NotifyDeviceChange(const TDeviceChangeData& notice);
    // A volume came (its node takes the notice's text) or went (its node goes; a selection on it
    // moves to its parent); a network share came or went (the tree is read again).
    void DeviceChanged(TShDirWatcher* Sender, std::unique_ptr<TDeviceChangeData> Data);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Runs after every accepted selection change.
    virtual void Change(Node* node);
    // Renames in place (after OnEdited); answers whether the item took the new name.
    virtual bool Edit(Node* node, std::string S);

private:
    void CreateRoot();
    // FindIDListNode, telling whether the node found is the list's own (`found`) or the root
    // standing in for a list that is not in the tree. `refreshed`: the folders read once more in
    // this search (by their lists' bytes), each at most once, however often a search that waited
    // for a level takes up again.
    Node* findNode(const PItemIDList& list, bool* pending, bool* found, std::set<std::string>& refreshed);
    // SetSelectedIDList; with `mustBeThere`, a list that is not in the tree changes nothing.
    // `resumed`: the same search taken up again once a level it waited for has answered.
    void selectIDList(const PItemIDList& list, bool mustBeThere, bool resumed);
    // What a listing is for. Reading each subfolder to learn whether it has subfolders of its own
    // takes most of a listing: a node being opened shows its children without it, each with an
    // expand button, and a second listing behind it (Buttons, never waited for) takes away those
    // that have none and tells what may be done with each.
    enum class Listing { Full, Opening, Buttons };
    bool requestChildren(Node* node, std::function<void(Node*)> then, Listing listing = Listing::Full);
    void mergeChildren(Node* node, const platform::FolderLister::Result& result);
    // Puts the children of `node` in the listed order `order` (kept nodes and new ones, `fresh`
    // telling which), deleting `gone`: in place when few rows move, else all taken out and put
    // back at once, the kept branches opened again as they were.
    void placeChildren(Node* node, const std::vector<Node*>& order, const std::vector<bool>& fresh,
                       const std::vector<Node*>& gone);
    void reinsertChildren(Node* node, const std::vector<Node*>& order, const std::vector<Node*>& gone,
                          const std::unordered_set<Node*>& goneSet);
    // The child of `ancestor` on the way down to `node` (null when `node` is not below it).
    static Node* childTowards(Node* ancestor, Node* node);
    // A selection below `node` moves to `node` (with the change handling).
    void selectInsteadOfChildren(Node* node);
    // Calls `visit` for `from` and the nodes below it, parents first, with each node's index, by
    // which the view is asked whether it is open (a node's own isExpanded looks its row up among
    // all its siblings); `visit` answers whether to go below the node.
    void walkNodes(Node* from, const std::function<bool(Node*, const QModelIndex&)>& visit) const;
    bool isOpen(Node* node) const;
    void afterListing(Node* node);
    void setBusy(Node* node, bool busy);
    void beginDrag(QPoint at);
    TShellDropTarget* dropTargetFor(Node* node);
    void finishDrag();
    void linksFollow();
    Node* newNode(std::unique_ptr<TShellFolderItem> item);
    Node* newChild(TShellFolderItem* parent, const platform::ShellItemInfo& info);
    void deleteNode(Node* node);
    void deleteChildren(Node* node);
    void applyIcon(Node* node);
    void setDropHighlight(Node* node);
    bool Rename(Node* node, const std::string& name);
    void placeAmongSiblings(Node* node);
    void refreshNode(Node* node, bool open);
    void nodeExpanded(QTreeWidgetItem* node);
    void nodeCollapsed(QTreeWidgetItem* node);
    bool onLabel(Node* node, QPoint pos) const;
    // The context menu asked for at `pos` (viewport) and `screen`, by the right button's release
    // or from the keyboard: the shell's menu of `node` when one is given, else the tree's own.
    void contextMenu(QPoint pos, QPoint screen, Node* node);
    // The context menu asked for from the keyboard (the Menu key, Shift+F10): the shell's menu of
    // the selected node below the root, at its row.
    void keyboardMenu();
    void applyPendingChanges();
    void updateWatchSet();
    void watcherEnded();

    bool includeHidden_ = true;
    TShVirtuaItems virtuaItems_ = kDefaultVirtuaItems;
    bool checkboxes_ = false;
    TShellPopupMenu* shellPopup_ = nullptr;
    int pointerState_ = psIdle;
    QPoint pressPoint_;
    Node* dropHighlight_ = nullptr;
    Node* selectedIconNode_ = nullptr;
    Node* editingNode_ = nullptr;
    TShellIDList contextList_;
    std::unique_ptr<TShDirWatcher> watcher_;
    int watchSuspended_ = 0;
    bool pendingChanges_ = false;
    int deleting_ = 0;
    int reverting_ = 0;
    bool expanding_ = false;
    bool iconsLater_ = false;           // no icon is looked up before the first paint
    bool openFirstChildLater_ = false;  // the root's first child opens when the root answers
    bool destroying_ = false;
    platform::FolderLister* lister_ = nullptr;
    platform::FolderLister* buttonsLister_ = nullptr;  // answers only later, on the event loop
    std::optional<PItemIDList> pendingSelection_;      // a selection waiting for a level to be read
    bool pendingMustBeThere_ = false;                  // ... that changes nothing unless found
    std::set<std::string> refreshedLevels_;            // the folders its search has read once more
    int selecting_ = 0;
    QPointer<TDirListView> listView_;
    QPointer<TDirComboBox> comboBox_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool pressMoved_ = false;  // the press went past the drag distance: its release opens no menu
    // The incoming drag.
    std::unique_ptr<TShellDragObject> dragObject_;
    std::unique_ptr<TShellDropTarget> dropTarget_;
    bool dragRight_ = false;
    Node* dragOverNode_ = nullptr;
    int dragOverCount_ = 0;
    QTimer* dragExpandTimer_ = nullptr;
};

}  // namespace sorvane::controls
