#pragma once
// The folder list view: the contents of one shell folder (files and subfolders, or the items of a
// virtual folder) with the columns name, size, type, modified and attributes, in four view
// styles. The rows live in a TShellFileList; names, icons and file data come from the listing,
// which runs off the window thread: a folder that is slow to answer shows as busy and never
// holds the window. Two watchers keep the list in step with the folder: one reloads it when
// names change, the other refreshes sizes, times and attributes. Double-clicking a folder opens
// it (in a linked folder tree too); double-clicking a file opens it with its program. The list is
// a drag source and a drop target, and shows the shell's context menu.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_drag.h"
#include "controls/shell/shell_items.h"
#include "controls/shell/shell_notify.h"
#include "controls/shell/shell_popup_menu.h"
#include "platform/shell/folder_lister.h"

class QAbstractItemModel;
class QAbstractItemView;
class QLabel;
class QListView;
class QMimeData;
class QStackedLayout;
class QTreeView;

namespace sorvane::controls {

class TDirListView;
class TDirTreeView;
class TShellFileList;
class TShellFileListModel;

// Windows file attribute bits of the find data.
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;

// What the file system told about a row when its folder was listed.
struct TFindData {
    bool Valid = false;  // false for items that are not in the file system
    std::uint32_t Attributes = 0;
    std::int64_t Size = 0;
    std::time_t LastWrite = 0;
    long LastWriteNs = 0;
    std::string TypeName;  // code page 932
};

// One row.
class SORVANE_CONTROLS_EXPORT TShellFileItem final : public TShellDataItem {
public:
    TShellFileItem(TShellFileList* fileList, platform::ItemPath idList);

    int GetIconIndex() override;
    int GetIndex() const override;
    int GetLevel() const override;
    const PItemIDList& GetParentIDList() override;
    const PItemIDList& GetAbsIDList() const override { return AbsIDList; }
    int GetOpenIconIndex() override;
    bool IsValid() const override { return FileList != nullptr && IDList.has_value(); }

    // Takes what the listing told (name, icons, attributes, file data).
    void Prime(const platform::ShellItemInfo& info);
    bool IsFolder() const noexcept { return (KnownAttributes & platform::sfgao::Folder) != 0; }

    TShellFileList* FileList;
    int LargeIconIndex = -1;
    TFindData FindData;
};

// The cells of a row as the columns show them.
std::string FileSizeText(const TShellFileItem& item);        // "1,234KB"; "" for folders and virtual items
std::string FileTimeText(const TShellFileItem& item);        // "ddddd t" of the last write
std::string FileAttributesText(const TShellFileItem& item);  // "R", "H", "S", "A" in this order

class SORVANE_CONTROLS_EXPORT TShellFileList final {
public:
    explicit TShellFileList(TDirListView* view);
    ~TShellFileList();

    TDirListView* View;
    int SortColumn = 0;
    std::array<int, 5> SortOrder{1, 1, 1, 1, 1};
    PItemIDList FolderIDList;
    TShellIDList Selection;

    int Count() const noexcept { return static_cast<int>(items_.size()); }
    // The row, or null outside the range.
    TShellFileItem* Items(int index) const;
    int IndexOf(const TShellFileItem* item) const;
    // The selected rows of the view as item-ID lists of the folder.
    TShellIDList& GetSelectionIDList();
    // Frees the selected rows.
    void RemoveSelected();
    TShItemIDType FolderType() const;
    bool FolderHasAttribute(int selector) const;
    // The path of the shown folder (the desktop folder's for the desktop; "" for virtual folders).
    std::string FolderPath() const;
    // Sorts the rows by SortColumn and its sign.
    void Sort();

    std::vector<std::unique_ptr<TShellFileItem>>& Rows() noexcept { return items_; }
    TShFilesWatcher* NameWatcher() const noexcept { return nameWatcher_.get(); }
    TShFilesWatcher* DetailWatcher() const noexcept { return detailWatcher_.get(); }

private:
    std::vector<std::unique_ptr<TShellFileItem>> items_;
    std::unique_ptr<TShFilesWatcher> nameWatcher_;
    std::unique_ptr<TShFilesWatcher> detailWatcher_;
};

// Images drawn for the attributes (indexes into ImageList, -1 none).
struct TAttributesImage {
    const std::vector<QIcon>* ImageList = nullptr;
    int Archive = -1;
    int Hidden = -1;
    int ReadOnly = -1;
    int System = -1;
    void Assign(const TAttributesImage& other) { *this = other; }
};

// The states a row is drawn in.
enum TCustomDrawFlag : unsigned { cdsSelected = 1, cdsFocused = 2, cdsHot = 4, cdsDisabled = 8 };
using TCustomDrawState = unsigned;

// What the draw handlers may change for the row being drawn.
struct TListCanvas {
    QFont Font;
    QColor BrushColor;  // invalid: the view's own
    QColor FontColor;   // invalid: the view's own
};

class SORVANE_CONTROLS_EXPORT TDirListView : public QWidget {
    Q_OBJECT
public:
    enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
    enum PointerState { psIdle = 0, psLeftPressed = 1, psRightPressed = 2, psDragging = 3 };
    static constexpr int kColumnCount = 5;

    explicit TDirListView(QWidget* parent = nullptr);
    ~TDirListView() override;

    // --- properties ------------------------------------------------------------------------------
    TViewStyle ViewStyle() const noexcept { return viewStyle_; }
    void SetViewStyle(TViewStyle style);
    bool IncludeHidden() const noexcept { return includeHidden_; }
    void SetIncludeHidden(bool value);
    TShVirtuaItems ShVirtuaItems() const noexcept { return virtuaItems_; }
    void SetShVirtuaItems(TShVirtuaItems value);
    const TAttributesImage& AttributesImage() const noexcept { return attributesImage_; }
    // Copies the values; null is ignored.
    void SetAttributesImage(const TAttributesImage* value);
    TShellPopupMenu* ShellPopupMenu() const noexcept { return shellPopup_; }
    void SetShellPopupMenu(TShellPopupMenu* menu);
    bool MultiSelect() const noexcept { return multiSelect_; }
    void SetMultiSelect(bool value);
    // The folder tree that follows this list (set by the tree's ItoListView).
    TDirTreeView* TreeLink() const;
    void SetTreeLink(TDirTreeView* tree);
    // The canvas of the row being drawn (only meaningful inside the draw handlers).
    TListCanvas& Canvas() noexcept { return canvas_; }

    // --- events ----------------------------------------------------------------------------------
    std::function<void(TDirListView* Sender, const TShellIDList& IDList, QPoint Pt, int X, int Y,
                       bool& CanDrag)>
        OnShBeginDrag;
    std::function<void(TDirListView* Sender, bool Contented)> OnShClipboard;
    std::function<void(TDirListView* Sender, const TShellDragObject& DragObject, TShiftState Shift, QPoint Pt,
                       bool& Accept)>
        OnShDragEnter;
    std::function<void(TDirListView* Sender, const TShellDragObject& DragObject, TShellFileItem* Item,
                       TShiftState Shift, int X, int Y)>
        OnShDragOver;
    std::function<void(TDirListView* Sender, const TShellDragObject& DragObject, TShellFileItem* Item,
                       TShiftState Shift, int X, int Y, bool& DefaultAction)>
        OnShDragDrop;
    std::function<void(TDirListView* Sender)> OnShDragLeave;
    std::function<void(TDirListView* Sender, TShellFileItem* Item, TShiftState Shift, int SubItem, int X,
                       int Y, bool& DefaultAction)>
        OnShExecute;
    std::function<void(TDirListView* Sender, TShellFileItem* Item, bool& Accept)> OnShFilter;
    std::function<void(TDirListView* Sender, TShellFileList& FileList)> OnShListChange;
    // The total size in bytes of the selected rows (64-bit).
    std::function<void(TDirListView* Sender, std::uint64_t SelSize)> OnShSelChange;
    std::function<void(TDirListView* Sender, int Item, TCustomDrawState State, bool& DefaultDraw,
                       bool& SubItemDraw)>
        OnCustomDrawItem;
    std::function<void(TDirListView* Sender, int Item, int SubItem, TCustomDrawState State,
                       bool& DefaultDraw)>
        OnCustomDrawSubItem;
    std::function<void(TDirListView* Sender, int Column)> OnColumnClick;
    std::function<void(TDirListView* Sender, TShellFileItem* Item, bool& AllowEdit)> OnEditing;
    std::function<void(TDirListView* Sender, TShellFileItem* Item, std::string& S)> OnEdited;
    std::function<void(TDirListView* Sender, QPoint MousePos, bool& Handled)> OnContextPopup;

    // --- operations ------------------------------------------------------------------------------
    // Shows a folder unless it is shown already; a file-system folder becomes the current folder.
    void ShowFolder(const PItemIDList& folder);
    const PItemIDList& FolderIDList() const noexcept;
    std::string FolderPath() const;
    // Reads the folder again. The number of rows, or 0 while a folder that is slow to answer is
    // still being read (it shows as busy; the rows come when it answers).
    int Reload();
    bool IsBusy() const noexcept { return busy_; }
    void PauseWatching();
    void ResumeWatching();
    TShellFileList& FileList() noexcept { return *fileList_; }
    // Sorts by a column as a click on its header does (a second click reverses the order).
    void ColumnClick(int column);
    // The columns shown, in their order: caption and width.
    std::vector<std::pair<std::string, int>> VisibleColumns() const;
    std::uint64_t SelectionSize() const noexcept { return selectionSize_; }
    // The selected rows (in row order).
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    int FocusedRow() const;
    // Opens a row as a double-click does.
    void ItemActivate(int row, Qt::KeyboardModifiers keys = {});
    // The data a drag of the selected rows hands over (null without a selection).
    QMimeData* CreateDragData();
    // Makes a new folder in the shown folder and starts editing its name.
    void CreateNewFolder();
    // Starts editing the name of a row.
    void EditRow(int row);
    // Renames a row as editing it does; false when the shell refused (a message was shown).
    bool RenameRow(int row, std::string name);
    // Takes the rows for which `gone` holds out of the list (they are freed).
    void RemoveRows(const std::function<bool(TShellFileItem*)>& gone);
    int PointerStateValue() const noexcept { return pointerState_; }
    int DropHighlightedRow() const noexcept { return dropRow_; }

    // The widget showing the rows in the current view style, and the model behind both views.
    QAbstractItemView* View() const;
    QListView* IconView() const noexcept { return iconView_; }
    QTreeView* ReportView() const noexcept { return reportView_; }
    QAbstractItemModel* Model() const;

    // The edit check of the views (a selected row with the rename capability, then OnEditing).
    bool CanEdit(int row);
    // The context menu asked for from the keyboard (the Menu key, Shift+F10): the shell's menu of
    // the selected rows, at the focused one.
    void KeyboardMenu();
    // Draw hooks of the delegate.
    bool DoCustomDrawItem(int row, TCustomDrawState state, bool& subItemDraw);
    bool DoCustomDrawSubItem(int row, int column, TCustomDrawState state);
    // Paints "busy" over an empty view while a folder is read.
    void PaintBusy(QWidget* viewport);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TShellFileListModel;
    friend class TShellFileList;
    void SetFolder(const PItemIDList& folder);
    void applyListing(const platform::FolderLister::Result& result, int generation, bool detailsOnly);
    platform::FolderLister::Request listingRequest() const;
    void columnsFollowFolder();
    void reportSelectionSize();
    void selectionChanged();
    bool handleMouse(QObject* viewport, QEvent* event);
    void beginDrag(QPoint at);
    void dragEnter(class QDragEnterEvent* event);
    void dragMove(class QDragMoveEvent* event);
    void dragLeave();
    void drop(class QDropEvent* event);
    TShellDropTarget* dropTargetAt(QPoint viewportPoint, int& row);
    void setDropRow(int row);
    // The context menu asked for at `pos` (viewport) and `screen`, by the right button's release
    // or from the keyboard.
    void contextMenu(QPoint pos, QPoint screen, bool byMouse);
    void clipboardChanged();
    void namesChanged(const std::string& path);
    void detailsChanged(const std::string& path);
    void applyPendingChanges();
    bool folderIsShown(const PItemIDList& folder) const;
    void setBusy(bool busy);

    std::unique_ptr<TShellFileList> fileList_;
    TShellFileListModel* model_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QListView* iconView_ = nullptr;
    QTreeView* reportView_ = nullptr;
    platform::FolderLister* lister_ = nullptr;
    TViewStyle viewStyle_ = vsIcon;
    bool includeHidden_ = true;
    TShVirtuaItems virtuaItems_ = kDefaultVirtuaItems;
    TAttributesImage attributesImage_;
    QPointer<TShellPopupMenu> shellPopup_;
    QPointer<TDirTreeView> tree_;
    bool multiSelect_ = true;
    TListCanvas canvas_;
    int pointerState_ = psIdle;
    QPoint pressPoint_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    bool pressMoved_ = false;  // the press went past the drag distance: its release opens no menu
    int watchPaused_ = 0;
    bool pendingReload_ = false;  // a change reported while a button was held
    int generation_ = 0;
    bool busy_ = false;
    std::uint64_t selectionSize_ = 0;
    int selectionLock_ = 0;
    // Column layout of a file-system folder, kept while a virtual folder shows one column.
    std::vector<int> savedOrder_;
    std::vector<int> savedWidths_;
    bool singleColumn_ = false;
    bool columnsSized_ = false;
    // The incoming drag.
    std::unique_ptr<TShellDragObject> dragObject_;
    std::unique_ptr<TShellDropTarget> dropTarget_;
    std::optional<bool> folderDropTarget_;  // asked once per folder
    bool dragRight_ = false;
    int dropRow_ = -1;
};

}  // namespace sorvane::controls
