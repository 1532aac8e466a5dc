/*
 * Shows one shell folder's contents as rows in two Qt views: a QListView for the icon, small-icon
 * and list styles and a QTreeView for the report style. They share one model and one selection
 * model, and a stacked layout shows one of them at a time. TShellFileList owns the rows and two
 * change watchers; TShellFileListModel reads those rows on every call; TShellFileDelegate paints
 * the cells and asks the custom-draw handlers. A folder is read through FolderLister, and a
 * generation counter discards answers that come after a newer reading has begun. An event filter
 * on both viewports sends mouse, drag, drop and menu events to TDirListView, which also refreshes
 * a linked folder tree after drops and deletes.
 */
#include "controls/shell/dir_list_view.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <algorithm>
#include <map>
#include <set>

#include "controls/shell/dir_tree_view.h"
#include "controls/shell/shell_cst.h"
#include "controls/shell/shell_ctrl_list.h"
#include "controls/shell/shell_utils.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/shell/file_operation.h"
#include "platform/shell/icon_store.h"
#include "platform/shell/shell_clipboard.h"
#include "platform/shell/shell_drop.h"

namespace sorvane::controls {

namespace sf = platform::sfgao;

namespace {

// The attribute bits a listing asks for each row.
constexpr std::uint32_t kRowMask = sf::CapabilityMask | sf::DropTarget | sf::Folder | sf::FileSystem |
                                   sf::FileSysAncestor | sf::Link | sf::Share | sf::ReadOnly | sf::Hidden;

// Captions in model column order: name, size, type, modified, attributes. The model and delegate
// rely on these positions, for example right-aligning columns 1 and 4 and painting attribute
// images in column 4.
constexpr int kColumnCaptions[TDirListView::kColumnCount] = {SShellColName, SShellColSize, SShellColType,
                                                             SShellColModified, SShellColAttributes};

// Rows are rebuilt on each full listing, so a row is matched across readings by the raw bytes of
// its relative id list instead of by its object. A row with no list gets an empty key.
std::string keyOf(const PItemIDList& list) {
    return list ? list->bytes() : std::string();
}

}  // namespace

// --- TShellFileItem --------------------------------------------------------------------------------

TShellFileItem::TShellFileItem(TShellFileList* fileList, platform::ItemPath idList) : FileList(fileList) {
    // IDList is relative to the list's folder. The absolute list is built only when the list and
    // its folder exist; otherwise AbsIDList keeps its default value.
    IDList = std::move(idList);
    if (fileList != nullptr && fileList->FolderIDList)
        AbsIDList = ConcatPIDLs(fileList->FolderIDList, IDList);
}

// Turns the listing's shell attribute bits into file-attribute bits. Only read-only, hidden and
// directory are set here, because Attributes starts from zero. Resetting LargeIconIndex makes the
// icon view fetch the picture again for the re-primed row.
void TShellFileItem::Prime(const platform::ShellItemInfo& info) {
    PrimeFrom(info);
    FindData.Valid = info.hasFileData;
    FindData.Attributes = 0;
    if (info.attributes & sf::ReadOnly) FindData.Attributes |= FILE_ATTRIBUTE_READONLY;
    if (info.attributes & sf::Hidden) FindData.Attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (info.attributes & sf::Folder) FindData.Attributes |= FILE_ATTRIBUTE_DIRECTORY;
    FindData.Size = info.size;
    FindData.LastWrite = info.mtime;
    FindData.LastWriteNs = info.mtimeNs;
    FindData.TypeName = info.typeName;
    LargeIconIndex = -1;
}

// In the icon view the answer is kept in LargeIconIndex, where -1 means not fetched yet.
// SetViewStyle, Prime, RenameRow and theme or style changes set it back to -1. The other styles
// ask the base item every time.
int TShellFileItem::GetIconIndex() {
    if (FileList != nullptr && FileList->View != nullptr &&
        FileList->View->ViewStyle() == TDirListView::vsIcon) {
        if (LargeIconIndex == -1) LargeIconIndex = TShellDataItem::GetIconIndex();
        return LargeIconIndex;
    }
    return TShellDataItem::GetIconIndex();
}

int TShellFileItem::GetOpenIconIndex() {
    // A row shows the same picture selected or not.
    return GetIconIndex();
}

// The position comes from a search of the owning list, so it changes after every sort or removal.
// An item with no list answers -1.
int TShellFileItem::GetIndex() const {
    return FileList == nullptr ? -1 : FileList->IndexOf(this);
}

// A row is always one level below its folder. For example, a folder at level 2 gives rows at level
// 3.
int TShellFileItem::GetLevel() const {
    return FileList == nullptr ? -1 : GetPIDLLevel(FileList->FolderIDList) + 1;
}

// The function-local static gives callers a reference that stays valid even when the item has no
// list.
const PItemIDList& TShellFileItem::GetParentIDList() {
    static const PItemIDList none;
    return FileList == nullptr ? none : FileList->FolderIDList;
}

// Only file-system items that are not folders show a size. If such an item has no valid find data,
// it shows the formatted text for zero kilobytes instead of a blank cell.
std::string FileSizeText(const TShellFileItem& item) {
    if ((item.KnownAttributes & sf::FileSystem) == 0 || (item.KnownAttributes & sf::Folder) != 0) return {};
    const std::int64_t size = item.FindData.Valid ? item.FindData.Size : 0;
    return platform::FormatKilobytes(size);
}

// Without valid find data, a default-constructed DateTime is formatted. The model asks for this
// text only for file-system rows.
std::string FileTimeText(const TShellFileItem& item) {
    const platform::DateTime time =
        item.FindData.Valid ? FileTimeToLocalDateTime(item.FindData.LastWrite, item.FindData.LastWriteNs)
                            : platform::DateTime();
    return platform::FormatDateTime("ddddd t", time);
}

// The letters always come in the order R, H, S, A. For example, a read-only hidden row gives "RH",
// and a row without valid find data gives an empty string.
std::string FileAttributesText(const TShellFileItem& item) {
    std::string text;
    const std::uint32_t bits = item.FindData.Valid ? item.FindData.Attributes : 0;
    if (bits & FILE_ATTRIBUTE_READONLY) text += "R";
    if (bits & FILE_ATTRIBUTE_HIDDEN) text += "H";
    if (bits & FILE_ATTRIBUTE_SYSTEM) text += "S";
    if (bits & FILE_ATTRIBUTE_ARCHIVE) text += "A";
    return text;
}

// --- TShellFileList --------------------------------------------------------------------------------

TShellFileList::TShellFileList(TDirListView* view) : View(view) {
    // Both watchers start with an empty path and only begin watching once ResumeWatching gives
    // them the folder. Name changes lead to a full reload, while attribute, size and write-time
    // changes lead to a details-only refresh. When a watcher terminates, its pointer is reset, so
    // callers check NameWatcher() and DetailWatcher() for null.
    items_.reserve(1000);
    nameWatcher_ = std::make_unique<TShFilesWatcher>(
        "", FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME,
        [view](TShFilesWatcher*, const std::string& path) { view->namesChanged(path); });
    detailWatcher_ = std::make_unique<TShFilesWatcher>(
        "", FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE,
        [view](TShFilesWatcher*, const std::string& path) { view->detailsChanged(path); });
    nameWatcher_->OnTerminate = [this] { nameWatcher_.reset(); };
    detailWatcher_->OnTerminate = [this] { detailWatcher_.reset(); };
}

// Stops only the watchers that have not already terminated and been reset.
TShellFileList::~TShellFileList() {
    if (nameWatcher_) nameWatcher_->Stop();
    if (detailWatcher_) detailWatcher_->Stop();
}

TShellFileItem* TShellFileList::Items(int index) const {
    return ItemAt(items_, index);
}

int TShellFileList::IndexOf(const TShellFileItem* item) const {
    return IndexIn(items_, item);
}

// Rebuilds the shared Selection member on every call from the view's selected rows, skipping rows
// with no id list. The returned reference is overwritten by the next call, so callers use it
// before calling again.
TShellIDList& TShellFileList::GetSelectionIDList() {
    Selection.Clear();
    Selection.FolderIDList = FolderIDList;
    if (View == nullptr) return Selection;
    for (const int row : View->SelectedRows()) {
        if (TShellFileItem* item = Items(row); item != nullptr && item->IDList) Selection.Add(*item->IDList);
    }
    return Selection;
}

// The row pointers are collected before anything is removed, because RemoveRows changes positions
// as it erases.
void TShellFileList::RemoveSelected() {
    if (View == nullptr) return;
    const std::vector<int> rows = View->SelectedRows();
    std::set<TShellFileItem*> gone;
    for (const int row : rows)
        gone.insert(Items(row));
    View->RemoveRows([&](TShellFileItem* item) { return gone.count(item) > 0; });
}

// The type comes from a folder item built from the folder's last id. At level 0, the desktop, that
// id is replaced by the desktop directory's list before the type is asked.
TShItemIDType TShellFileList::FolderType() const {
    TShellFolderItem folder(GetLastItemID(FolderIDList), FolderIDList);
    if (GetPIDLLevel(FolderIDList) == 0) GetSpecialFolderPIDL(sfDesktopDirectory, folder.IDList);
    return folder.GetItemType();
}

// The desktop is answered without asking the shell: only the folder and drop-target selectors are
// true. For any other folder, every bit of the selector's mask has to be reported. A selector with
// no mask answers false.
bool TShellFileList::FolderHasAttribute(int selector) const {
    if (!FolderIDList) return false;
    if (FolderIDList->isDesktop()) return selector == saFolder || selector == saDropTarget;
    const std::uint32_t mask = AttributeMask(selector);
    return mask != 0 && (platform::shellNamespace().attributes(*FolderIDList, mask) & mask) == mask;
}

std::string TShellFileList::FolderPath() const {
    std::string path;
    GetPathFromPIDL(FolderIDList, path);
    return path;
}

// The column is clamped to 0..4, and the sign comes from that column's SortOrder entry. For
// example, SortColumn 1 with SortOrder[1] = -1 sorts by size, largest first. The stable sort keeps
// the listing's order among rows that compare equal.
void TShellFileList::Sort() {
    const int column = std::clamp(SortColumn, 0, TDirListView::kColumnCount - 1);
    const int sign = SortOrder[static_cast<std::size_t>(column)] < 0 ? -1 : 1;
    std::stable_sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) {
        return platform::compareItemInfos(a->Info(), b->Info(), column) * sign < 0;
    });
}

// --- the model both views show ------------------------------------------------------------------------

class TShellFileListModel final : public QAbstractTableModel {
public:
    // The model holds no data of its own. Every call reads the view's current file list, so the
    // list must change only inside reset, or be followed by rowsChanged.
    explicit TShellFileListModel(TDirListView* view) : QAbstractTableModel(view), view_(view) {}

    // Every change in the number or order of rows runs inside the reset bracket, so both views
    // drop their old indexes before the rows change under them.
    void reset(const std::function<void()>& change) {
        beginResetModel();
        change();
        endResetModel();
    }
    // Marks every cell as changed without changing the row count, for example after a rename or
    // details refresh. It does nothing for an empty list.
    void rowsChanged() {
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, TDirListView::kColumnCount - 1));
    }

    // The model is a flat table: an item index never has rows or columns beneath it.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : view_->FileList().Count();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : TDirListView::kColumnCount;
    }

    // Column 3 stays blank for rows outside the file system. Column 4 gives no text when an
    // attributes image list is set, because the delegate paints images in that cell instead.
    QVariant data(const QModelIndex& index, int role) const override {
        TShellFileItem* item = view_->FileList().Items(index.row());
        if (item == nullptr) return {};
        const int column = index.column();
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                switch (column) {
                    case 0:
                        return platform::toQString(item->GetDisplayName());
                    case 1:
                        return platform::toQString(FileSizeText(*item));
                    case 2:
                        return platform::toQString(item->FindData.TypeName);
                    case 3:
                        return (item->KnownAttributes & sf::FileSystem)
                                   ? platform::toQString(FileTimeText(*item))
                                   : QString();
                    case 4:
                        if (view_->AttributesImage().ImageList != nullptr) return QString();
                        return platform::toQString(FileAttributesText(*item));
                    default:
                        return {};
                }
            case Qt::DecorationRole:
                if (column != 0) return {};
                // Only the name column has an icon. The index comes from the row, which keeps its
                // own cache for the icon view.
                return platform::IconStore::instance().icon(item->GetIconIndex());
            case Qt::TextAlignmentRole:
                if (column == 1 || column == 4) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
                return {};
            case Qt::ToolTipRole:
                return column == 0 ? platform::toQString(item->GetPath()) : QVariant();
            default:
                return {};
        }
    }

    // Columns 1 and 4 have right-aligned headers to match their cells.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= TDirListView::kColumnCount) return {};
        if (role == Qt::DisplayRole) return platform::toQString(LoadShellStr(kColumnCaptions[section]));
        if (role == Qt::TextAlignmentRole && (section == 1 || section == 4))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    // Only the name cell of a row whose listing reported CanRename can be edited. CanEdit adds
    // further conditions before an edit begins.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TShellFileItem* item = view_->FileList().Items(index.row());
        if (index.column() == 0 && item != nullptr && (item->KnownAttributes & sf::CanRename))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    // A committed edit of the name becomes a rename through RenameRow. A false answer leaves the
    // row's old name in place.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || index.column() != 0) return false;
        return view_->RenameRow(index.row(), platform::fromQString(value.toString()));
    }

private:
    TDirListView* view_;
};

// --- drawing -----------------------------------------------------------------------------------------

namespace {

// One delegate instance serves both views, so its per-pass cache of handler answers is shared
// between them.
class TShellFileDelegate final : public QStyledItemDelegate {
public:
    explicit TShellFileDelegate(TDirListView* view) : QStyledItemDelegate(view), view_(view) {}

    // Forgets the answers of the item handlers (a new paint pass begins).
    void beginPass() { rows_.clear(); }

protected:
    // OneLineName is applied to the text of every cell, so multi-line text is drawn on one line.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = OneLineName(option->text);
    }

public:
    // For each row, DoCustomDrawItem is asked once per paint pass and the answer is cached in
    // rows_. When it answers false, no cell of the row is painted. The sub-item handler is asked
    // only for columns after the first, and only when the row handler left subItemDraw set; a
    // false answer there skips that cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        const int column = index.column();
        TCustomDrawState state = 0;
        if (option.state & QStyle::State_Selected) state |= cdsSelected;
        if (option.state & QStyle::State_HasFocus) state |= cdsFocused;
        if (option.state & QStyle::State_MouseOver) state |= cdsHot;
        if (!(option.state & QStyle::State_Enabled)) state |= cdsDisabled;

        TListCanvas& canvas = view_->Canvas();
        // The canvas is reset for every cell so that a handler's font or colours never carry over
        // to the next cell. An invalid colour means the style's own colour is kept.
        canvas = TListCanvas{option.font, QColor(), QColor()};
        auto found = rows_.find(row);
        if (found == rows_.end()) {
            bool subItemDraw = false;
            const bool draw = view_->DoCustomDrawItem(row, state, subItemDraw);
            found = rows_.emplace(row, std::make_pair(draw, subItemDraw)).first;
        }
        if (!found->second.first) return;
        if (column > 0 && found->second.second && !view_->DoCustomDrawSubItem(row, column, state)) return;

        QStyleOptionViewItem opt = option;
        // The row under a drag that can be dropped on is painted as selected, to show where the
        // drop would land.
        if (row == view_->DropHighlightedRow()) opt.state |= QStyle::State_Selected;
        if (canvas.Font != option.font) opt.font = canvas.Font;
        if (canvas.BrushColor.isValid()) opt.backgroundBrush = canvas.BrushColor;
        if (canvas.FontColor.isValid()) {
            opt.palette.setColor(QPalette::Text, canvas.FontColor);
            opt.palette.setColor(QPalette::HighlightedText, canvas.FontColor);
        }
        TShellFileItem* item = view_->FileList().Items(row);
        const TAttributesImage& images = view_->AttributesImage();
        // With attribute images, the cell is painted as a plain panel and each image is drawn at
        // 16 pixels, 17 apart from the left. For example, a read-only hidden row gets images at x
        // and x+17.
        if (column == 4 && images.ImageList != nullptr && item != nullptr) {
            initStyleOption(&opt, index);
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
            int x = opt.rect.left();
            for (const int image : attributeImages(*item, images, false)) {
                const QIcon icon = images.ImageList->at(static_cast<std::size_t>(image));
                icon.paint(painter, QRect(x, opt.rect.top() + 2, 16, 16));
                x += 17;
            }
            return;
        }
        QStyledItemDelegate::paint(painter, opt, index);
        // Overlays go only on the name cell, over the icon's rectangle as the style lays it out.
        if (column != 0 || item == nullptr) return;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, opt.widget);
        // The link mark takes half the icon's width, at least 8 pixels, at the icon's bottom-left.
        // For example, a 32-pixel icon gets a 16-pixel mark.
        if (item->KnownAttributes & sf::Link) {
            const int size = std::max(8, iconRect.width() / 2);
            platform::IconStore::instance().linkOverlay().paint(
                painter, QRect(iconRect.left(), iconRect.bottom() - size + 1, size, size));
        }
        if (view_->ViewStyle() == TDirListView::vsIcon && images.ImageList != nullptr) {
            // Left of the icon, bottom-aligned, stacked upward one pixel apart.
            int y = iconRect.bottom();
            for (const int image : attributeImages(*item, images, true)) {
                const QIcon icon = images.ImageList->at(static_cast<std::size_t>(image));
                const QSize size = icon.actualSize(QSize(16, 16));
                // For example, with the icon's bottom at 100 and two 16-pixel images, the first
                // covers y 85..100 and the second 68..83. Each image's right edge is 4 pixels
                // right of the icon's left edge.
                y -= size.height();
                icon.paint(painter,
                           QRect(iconRect.left() + 5 - size.width(), y + 1, size.width(), size.height()));
                y -= 1;
            }
        }
    }

private:
    // The images of the attributes an item has: read-only, hidden, system, archive (reversed for
    // the icon view, which stacks them from the bottom).
    static std::vector<int> attributeImages(const TShellFileItem& item, const TAttributesImage& images,
                                            bool reversed) {
        // Images whose index is negative or past the end of the image list are skipped, so a
        // partly filled TAttributesImage draws only what it has.
        std::vector<int> out;
        const std::uint32_t bits = item.FindData.Valid ? item.FindData.Attributes : 0;
        const std::pair<std::uint32_t, int> order[] = {{FILE_ATTRIBUTE_READONLY, images.ReadOnly},
                                                       {FILE_ATTRIBUTE_HIDDEN, images.Hidden},
                                                       {FILE_ATTRIBUTE_SYSTEM, images.System},
                                                       {FILE_ATTRIBUTE_ARCHIVE, images.Archive}};
        for (const auto& [bit, image] : order) {
            if ((bits & bit) && image >= 0 && image < static_cast<int>(images.ImageList->size()))
                out.push_back(image);
        }
        if (reversed) std::reverse(out.begin(), out.end());
        return out;
    }

    TDirListView* view_;
    mutable std::map<int, std::pair<bool, bool>> rows_;  // row: draw, sub-item notices
};

// The two views of the rows: they ask the list before editing, draw "busy" over themselves and
// never start a drag of their own.
template <class Base>
class TListPart final : public Base {
public:
    // Both views are created with the control as their parent and share its delegate.
    TListPart(TDirListView* owner, TShellFileDelegate* delegate)
        : Base(owner), owner_(owner), delegate_(delegate) {}

protected:
    using Base::edit;
    // Edits that ask CanEdit include the edit key and a call to edit(index), which uses
    // AllEditTriggers. EditRow selects the row first, so CanEdit's selection check passes for it.
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override {
        if (trigger != QAbstractItemView::NoEditTriggers && trigger != QAbstractItemView::CurrentChanged &&
            index.isValid() && !owner_->CanEdit(index.row())) {
            return false;
        }
        return Base::edit(index, trigger, event);
    }
    // The delegate's cache is cleared before the rows are painted, so handlers are asked anew for
    // each pass. The busy text is painted last, over the rows.
    void paintEvent(QPaintEvent* event) override {
        delegate_->beginPass();
        Base::paintEvent(event);
        owner_->PaintBusy(this->viewport());
    }
    // Dragging from the view is left to TDirListView::handleMouse, which starts a shell drag with
    // the row's capabilities.
    void startDrag(Qt::DropActions) override {}
    // The keyboard's context menu comes to the view that has the focus (its viewport takes the
    // mouse's).
    void contextMenuEvent(QContextMenuEvent* event) override {
        event->accept();
        if (event->reason() != QContextMenuEvent::Mouse) owner_->KeyboardMenu();
    }
    // The keyboard's menu shortcut opens the shell menu, placed by KeyboardMenu, and the view
    // never sees the key.
    void keyPressEvent(QKeyEvent* event) override {
        if (TShellPopupMenu::IsMenuShortcut(*event)) {
            event->accept();
            owner_->KeyboardMenu();
            return;
        }
        Base::keyPressEvent(event);
    }

private:
    TDirListView* owner_;
    TShellFileDelegate* delegate_;
};

}  // namespace

// --- TDirListView -----------------------------------------------------------------------------------

TDirListView::TDirListView(QWidget* parent) : QWidget(parent) {
    // The file list is made before the model and views, because they read its rows as soon as they
    // exist. The lister is deleted by hand in the destructor, before the rows go.
    fileList_ = std::make_unique<TShellFileList>(this);
    lister_ = new platform::FolderLister(this);
    model_ = new TShellFileListModel(this);
    auto* delegate = new TShellFileDelegate(this);
    iconView_ = new TListPart<QListView>(this, delegate);
    reportView_ = new TListPart<QTreeView>(this, delegate);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(iconView_);
    stack_->addWidget(reportView_);

    iconView_->setModel(model_);
    reportView_->setModel(model_);
    // Both views share the icon view's selection model, so the selection survives a change of
    // style. All selection code in this control reads iconView_->selectionModel().
    reportView_->setSelectionModel(iconView_->selectionModel());
    reportView_->setRootIsDecorated(false);
    reportView_->setItemsExpandable(false);
    reportView_->setUniformRowHeights(true);
    reportView_->setAllColumnsShowFocus(true);
    QHeaderView* header = reportView_->header();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    // Clicking a header section sorts by that column through ColumnClick.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(reportView_)}) {
        view->setItemDelegate(delegate);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);  // whole rows, whichever style shows them
        // Only the edit key starts renaming from the keyboard. EditRow and the shell menu's rename
        // start it from code.
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
        view->setDragEnabled(false);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        view->viewport()->setAcceptDrops(true);
        // The viewports' mouse, menu, drag and drop events go through eventFilter, which routes
        // them to this control's own handlers.
        view->viewport()->installEventFilter(this);
        view->viewport()->setMouseTracking(false);
        // Activating a row passes the modifiers held at that moment to ItemActivate.
        connect(view, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
            ItemActivate(index.row(), QGuiApplication::keyboardModifiers());
        });
    }
    // A change of selection reports the selected size, unless selectionLock_ holds reports back
    // during a rebuild.
    connect(iconView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChanged(); });

    auto* newFolder = new QAction(this);
    // Ctrl+Shift+N makes a new folder whenever the focus is inside this control.
    newFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    newFolder->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(newFolder, &QAction::triggered, this, [this] { CreateNewFolder(); });
    addAction(newFolder);

    // Each clipboard change is reported to OnShClipboard, with whether the new content looks like
    // shell items.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, [this] { clipboardChanged(); });

    // The control starts in the icon style. It then registers with the shell control list and
    // shows the desktop, which starts its first reading.
    SetViewStyle(vsIcon);
    TShellCtrlList::Instance().Add(this);
    PItemIDList desktop;
    GetSpecialFolderPIDL(sfDesktop, desktop);
    ShowFolder(desktop);
}

TDirListView::~TDirListView() {
    TShellCtrlList::Instance().Remove(this);
    delete lister_;  // no listing answers from here on
    lister_ = nullptr;
    // The views and the model read the rows: they go before the rows do.
    iconView_->viewport()->removeEventFilter(this);
    reportView_->viewport()->removeEventFilter(this);
    delete iconView_;
    iconView_ = nullptr;
    delete reportView_;
    reportView_ = nullptr;
    delete model_;
    model_ = nullptr;
    // The rows go last, once nothing that could read them remains.
    fileList_.reset();
}

// The report style uses the tree view; the other three styles share the list view and differ only
// in its settings.
QAbstractItemView* TDirListView::View() const {
    return viewStyle_ == vsReport ? static_cast<QAbstractItemView*>(reportView_)
                                  : static_cast<QAbstractItemView*>(iconView_);
}

void TDirListView::SetTreeLink(TDirTreeView* tree) {
    tree_ = tree;
}

TDirTreeView* TDirListView::TreeLink() const {
    return tree_;
}

QAbstractItemModel* TDirListView::Model() const {
    return model_;
}

// --- properties ------------------------------------------------------------------------------------

void TDirListView::SetViewStyle(TViewStyle style) {
    // Painting is held back while the view's settings change. A switch into or out of the list
    // style first scrolls the first row into view in the view shown so far.
    setUpdatesEnabled(false);
    if ((style == vsList) != (viewStyle_ == vsList) && fileList_->Count() > 0)
        View()->scrollTo(model_->index(0, 0));
    viewStyle_ = style;
    switch (style) {
        case vsIcon:
            iconView_->setViewMode(QListView::IconMode);
            iconView_->setIconSize(QSize(32, 32));
            iconView_->setGridSize(QSize(88, 64));
            iconView_->setWordWrap(true);
            break;
        case vsSmallIcon:
            iconView_->setViewMode(QListView::ListMode);
            iconView_->setFlow(QListView::LeftToRight);
            iconView_->setWrapping(true);
            iconView_->setIconSize(QSize(16, 16));
            iconView_->setGridSize(QSize(160, 20));
            break;
        case vsList:
            iconView_->setViewMode(QListView::ListMode);
            iconView_->setFlow(QListView::TopToBottom);
            iconView_->setWrapping(true);
            iconView_->setIconSize(QSize(16, 16));
            iconView_->setGridSize(QSize());
            break;
        case vsReport:
            reportView_->setIconSize(QSize(16, 16));
            break;
    }
    // Items cannot be moved by hand in any list-view style, and the layout is redone whenever the
    // control resizes.
    iconView_->setMovement(QListView::Static);
    iconView_->setResizeMode(QListView::Adjust);
    stack_->setCurrentWidget(View());
    // The cached large icons are dropped, so a later switch back to the icon style fetches them
    // again.
    for (auto& row : fileList_->Rows())
        row->LargeIconIndex = -1;
    setUpdatesEnabled(true);
}

// An unchanged value does nothing. A new value is passed to the linked tree and the folder is read
// again with the new filter.
void TDirListView::SetIncludeHidden(bool value) {
    if (value == includeHidden_) return;
    includeHidden_ = value;
    if (tree_) tree_->SetIncludeHidden(value);
    Reload();
}

void TDirListView::SetShVirtuaItems(TShVirtuaItems value) {
    if (value == virtuaItems_) return;
    virtuaItems_ = value;
    if (tree_) tree_->SetShVirtuaItems(value);
    Reload();
}

// A null value is ignored. A new image set repaints every cell, because column 4 switches between
// text and images depending on it.
void TDirListView::SetAttributesImage(const TAttributesImage* value) {
    if (value == nullptr) return;
    attributesImage_.Assign(*value);
    model_->rowsChanged();
}

// The menu's own popup is turned off; contextMenu shows it only when the click was on rows.
void TDirListView::SetShellPopupMenu(TShellPopupMenu* menu) {
    shellPopup_ = menu;
    if (menu != nullptr) menu->AutoPopup = false;
}

// The mode is set on both views, so switching style keeps it.
void TDirListView::SetMultiSelect(bool value) {
    multiSelect_ = value;
    const auto mode = value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    iconView_->setSelectionMode(mode);
    reportView_->setSelectionMode(mode);
}

// --- folder and listing -----------------------------------------------------------------------------

const PItemIDList& TDirListView::FolderIDList() const noexcept {
    return fileList_->FolderIDList;
}

std::string TDirListView::FolderPath() const {
    return fileList_->FolderPath();
}

// The cheap level comparison runs before the full comparison of the lists.
bool TDirListView::folderIsShown(const PItemIDList& folder) const {
    const PItemIDList& shown = fileList_->FolderIDList;
    return shown && GetPIDLLevel(shown) == GetPIDLLevel(folder) && SamePIDL(shown, folder);
}

// A null folder or the folder already shown does nothing. The process's current folder follows the
// new folder only when it has a path and the shell does not report that it may block.
void TDirListView::ShowFolder(const PItemIDList& folder) {
    if (!folder || folderIsShown(folder)) return;
    SetFolder(folder);
    const std::string path = FolderPath();
    if (!path.empty() && !platform::shellNamespace().mayBlock(*folder)) platform::setCurrentFolder(path);
}

// The report header's order and widths are saved only outside single-column mode, so the
// single-column layout never replaces the saved one.
void TDirListView::SetFolder(const PItemIDList& folder) {
    if (!singleColumn_) {
        QHeaderView* header = reportView_->header();
        savedOrder_.clear();
        savedWidths_.clear();
        for (int visual = 0; visual < kColumnCount; ++visual)
            savedOrder_.push_back(header->logicalIndex(visual));
        for (int column = 0; column < kColumnCount; ++column)
            savedWidths_.push_back(header->sectionSize(column));
    }
    // Whether the folder accepts drops is found again, lazily, on the next drag.
    folderDropTarget_.reset();
    // The rows of the folder shown before go at once, whenever the new one answers.
    model_->reset([&] {
        fileList_->Rows().clear();
        fileList_->FolderIDList = folder;
    });
    Reload();
    // The first row is scrolled into view only when the reading answered at once; an answer that
    // comes later arrives through applyListing.
    if (fileList_->Count() > 0) View()->scrollTo(model_->index(0, 0));
    columnsFollowFolder();
}

// A folder without a file-system path shows only the name column, moved to the front and made half
// the control's width, at least 40. For example, a 600-pixel control gives a 300-pixel column.
// Returning to a folder with a path restores the widths and order that SetFolder saved.
void TDirListView::columnsFollowFolder() {
    QHeaderView* header = reportView_->header();
    if (FolderPath().empty()) {
        for (int column = 1; column < kColumnCount; ++column)
            header->setSectionHidden(column, true);
        header->moveSection(header->visualIndex(0), 0);
        header->resizeSection(0, std::max(40, width() / 2));
        singleColumn_ = true;
        return;
    }
    if (!singleColumn_) return;
    singleColumn_ = false;
    for (int column = 0; column < kColumnCount; ++column) {
        header->setSectionHidden(column, false);
        if (column < static_cast<int>(savedWidths_.size()))
            header->resizeSection(column, savedWidths_[static_cast<std::size_t>(column)]);
    }
    for (int visual = 0; visual < static_cast<int>(savedOrder_.size()); ++visual)
        header->moveSection(header->visualIndex(savedOrder_[static_cast<std::size_t>(visual)]), visual);
}

// Columns come in the order shown in the header, each with its caption and current width; hidden
// columns are left out.
std::vector<std::pair<std::string, int>> TDirListView::VisibleColumns() const {
    std::vector<std::pair<std::string, int>> out;
    const QHeaderView* header = reportView_->header();
    for (int visual = 0; visual < kColumnCount; ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column)) continue;
        out.emplace_back(LoadShellStr(kColumnCaptions[column]), header->sectionSize(column));
    }
    return out;
}

// With no folder, an empty path is asked for. Files and folders are both listed, with the
// attribute bits in kRowMask.
platform::FolderLister::Request TDirListView::listingRequest() const {
    platform::FolderLister::Request request;
    request.folder = fileList_->FolderIDList.value_or(platform::ItemPath());
    request.flags = platform::shcontf::Folders | platform::shcontf::NonFolders;
    if (includeHidden_) request.flags |= platform::shcontf::IncludeHidden;
    request.mask = kRowMask;
    request.sortColumn = -1;  // the rows are sorted by the list's own column and order
    return request;
}

// Every call bumps the generation, so answers to earlier readings are ignored. The answer is the
// row count only when the lister answered during the call; otherwise the control shows busy and
// answers 0. Watching is paused around the request so it restarts on the folder now shown.
int TDirListView::Reload() {
    const int generation = ++generation_;
    if (!fileList_->FolderIDList || lister_ == nullptr) {
        model_->reset([&] { fileList_->Rows().clear(); });
        return 0;
    }
    PauseWatching();
    const bool answered = lister_->list(platform::shellNamespace(), listingRequest(),
                                        [this, generation](const platform::FolderLister::Result& result) {
                                            applyListing(result, generation, false);
                                        });
    if (!answered) setBusy(true);
    ResumeWatching();
    return answered ? fileList_->Count() : 0;
}

// A details-only answer re-primes existing rows in place, matched by key, without adding or
// removing rows and without a model reset. It is ignored while a full reading is pending (busy),
// since that reading will replace the rows.
void TDirListView::applyListing(const platform::FolderLister::Result& result, int generation,
                                bool detailsOnly) {
    if (detailsOnly) {
        if (busy_ || !result) return;
        std::map<std::string, const platform::ShellItemInfo*> byName;
        for (const platform::ShellItemInfo& info : *result)
            byName.emplace(info.relative.bytes(), &info);
        for (auto& row : fileList_->Rows()) {
            if (const auto found = byName.find(keyOf(row->IDList)); found != byName.end())
                row->Prime(*found->second);
        }
        model_->rowsChanged();
        reportSelectionSize();
        return;
    }
    if (generation != generation_) return;  // a newer reading is under way
    setBusy(false);

    // The selection and focus are remembered by key before the rows are rebuilt, because the row
    // objects are replaced.
    std::set<std::string> selected;
    for (const int row : SelectedRows())
        selected.insert(keyOf(fileList_->Items(row)->IDList));
    const TShellFileItem* focusedItem = fileList_->Items(FocusedRow());
    const std::string focused = focusedItem != nullptr ? keyOf(focusedItem->IDList) : std::string();

    // The lock keeps the selection changes made while rows are rebuilt from reporting sizes one by
    // one; a single report follows at the end.
    ++selectionLock_;
    const int level = GetPIDLLevel(fileList_->FolderIDList);
    TShItemIDType folderType = TShItemIDType::itUnknown;
    // The folder's type matters only at level 1, where VirtuaItemShown uses it to decide which
    // virtual items appear.
    if (level == 1) folderType = fileList_->FolderType();
    model_->reset([&] {
        fileList_->Rows().clear();
        if (!result) return;
        for (const platform::ShellItemInfo& info : *result) {
            auto item = std::make_unique<TShellFileItem>(fileList_.get(), info.relative);
            item->Prime(info);
            // A row must pass the virtual-item rule and then OnShFilter. A filtered-out row is
            // dropped before it reaches the list.
            if (!VirtuaItemShown(virtuaItems_, level, folderType, item->GetItemType())) continue;
            bool accept = true;
            if (OnShFilter) OnShFilter(this, item.get(), accept);
            if (accept) fileList_->Rows().push_back(std::move(item));
        }
        // Folders without a path keep the listing's order when sorted by attributes, which matches
        // ColumnClick refusing that column there. Every other case sorts by the list's own column
        // and order.
        if (!FolderPath().empty() || fileList_->SortColumn != 4) fileList_->Sort();
    });
    QItemSelection selection;
    int focusRow = 0;
    // A row whose key was selected before is selected again. If the focused row is gone, focus
    // falls to row 0.
    for (int row = 0; row < fileList_->Count(); ++row) {
        const std::string key = keyOf(fileList_->Items(row)->IDList);
        if (selected.count(key))
            selection.select(model_->index(row, 0), model_->index(row, kColumnCount - 1));
        if (!focused.empty() && key == focused) focusRow = row;
    }
    QItemSelectionModel* selectionModel = iconView_->selectionModel();
    if (fileList_->Count() > 0)
        selectionModel->setCurrentIndex(model_->index(focusRow, 0), QItemSelectionModel::NoUpdate);
    selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
    --selectionLock_;
    reportSelectionSize();
    if (OnShListChange) OnShListChange(this, *fileList_);
}

void TDirListView::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(iconView_), static_cast<QAbstractItemView*>(reportView_)}) {
        if (busy) {
            view->viewport()->setCursor(Qt::BusyCursor);
        } else {
            view->viewport()->unsetCursor();
        }
        view->viewport()->update();
    }
}

// While busy, a fixed text is drawn in the middle of the viewport in the placeholder colour.
void TDirListView::PaintBusy(QWidget* viewport) {
    if (!busy_) return;
    QPainter painter(viewport);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(viewport->rect(), Qt::AlignCenter, platform::qs(platform::ansi("読み込み中...")));
}

// The rows go inside one model reset, so both views rebuild once. The selection is then cleared
// and one size report follows.
void TDirListView::RemoveRows(const std::function<bool(TShellFileItem*)>& gone) {
    ++selectionLock_;
    model_->reset([&] {
        auto& rows = fileList_->Rows();
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](const auto& row) { return gone(row.get()); }),
                   rows.end());
    });
    iconView_->selectionModel()->clearSelection();
    --selectionLock_;
    reportSelectionSize();
    if (OnShListChange) OnShListChange(this, *fileList_);
}

// --- watching ----------------------------------------------------------------------------------------

void TDirListView::PauseWatching() {
    ++watchPaused_;
    if (TShFilesWatcher* w = fileList_->NameWatcher()) w->SetPath("");
    if (TShFilesWatcher* w = fileList_->DetailWatcher()) w->SetPath("");
}

// Only the outermost resume restarts watching. For example, two pauses followed by one resume
// leave the counter at 1, and the watchers stay stopped.
void TDirListView::ResumeWatching() {
    if (watchPaused_ > 0) --watchPaused_;
    if (watchPaused_ > 0) return;
    // Folders on shares are not watched: they may not answer, and changes made elsewhere are
    // not reported for them anyway.
    const PItemIDList& folder = fileList_->FolderIDList;
    const std::string path =
        folder && !platform::shellNamespace().mayBlock(*folder) ? FolderPath() : std::string();
    if (TShFilesWatcher* w = fileList_->NameWatcher()) w->SetPath(path);
    if (TShFilesWatcher* w = fileList_->DetailWatcher()) w->SetPath(path);
}

// While a button is pressed or a drag runs, the reload waits in pendingReload_ until
// applyPendingChanges runs on the left button's release or after a menu. An empty path clears the
// list and its folder, and then shows whatever the linked tree has selected.
void TDirListView::namesChanged(const std::string& path) {
    if (pointerState_ != psIdle) {
        pendingReload_ = true;
        return;
    }
    pendingReload_ = false;
    if (path.empty()) {
        // Watching had stopped before the report came: the linked tree decides what is shown.
        model_->reset([&] {
            fileList_->Rows().clear();
            fileList_->FolderIDList.reset();
        });
        if (tree_) ShowFolder(tree_->SelectedIDList());
        return;
    }
    Reload();
}

// The folder's key is captured with the request, so an answer is applied only if the same folder
// is still shown. The details-only path of applyListing does not look at the generation.
void TDirListView::detailsChanged(const std::string& path) {
    if (pointerState_ != psIdle || path.empty() || !fileList_->FolderIDList || busy_) return;
    const std::string folder = keyOf(fileList_->FolderIDList);
    lister_->list(platform::shellNamespace(), listingRequest(),
                  [this, folder](const platform::FolderLister::Result& result) {
                      if (keyOf(fileList_->FolderIDList) == folder) applyListing(result, generation_, true);
                  });
}

// FolderPath is passed as the report's path, so a folder without a path takes namesChanged's
// empty-path branch.
void TDirListView::applyPendingChanges() {
    if (pendingReload_ && pointerState_ == psIdle) namesChanged(FolderPath());
}

// --- selection ---------------------------------------------------------------------------------------

std::vector<int> TDirListView::SelectedRows() const {
    // A row counts by its name: the list styles select that column alone.
    std::vector<int> rows;
    for (const QModelIndex& index : iconView_->selectionModel()->selectedIndexes())
        if (index.column() == 0) rows.push_back(index.row());
    // Rows come out in ascending order, whatever order the selection model lists its indexes in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rows outside the list are skipped. The whole row is selected so that both views agree, and focus
// moves to the first row given without changing the selection.
void TDirListView::SelectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    for (const int row : rows) {
        if (row >= 0 && row < fileList_->Count())
            selection.select(model_->index(row, 0), model_->index(row, kColumnCount - 1));
    }
    iconView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (!rows.empty())
        iconView_->selectionModel()->setCurrentIndex(model_->index(rows.front(), 0),
                                                     QItemSelectionModel::NoUpdate);
}

// Answers -1 when nothing has focus.
int TDirListView::FocusedRow() const {
    const QModelIndex current = iconView_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TDirListView::selectionChanged() {
    if (selectionLock_ == 0) reportSelectionSize();
}

// The total counts only selected rows that are not folders and have valid find data, with negative
// sizes counted as 0. Nothing is reported while the lock is held.
void TDirListView::reportSelectionSize() {
    if (selectionLock_ > 0) return;
    std::uint64_t total = 0;
    for (const int row : SelectedRows()) {
        const TShellFileItem* item = fileList_->Items(row);
        if (item != nullptr && item->FindData.Valid && !item->IsFolder())
            total += static_cast<std::uint64_t>(std::max<std::int64_t>(0, item->FindData.Size));
    }
    selectionSize_ = total;
    if (OnShSelChange) OnShSelChange(this, total);
}

void TDirListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!columnsSized_) {
        // Each column a fifth of the control, once it has its size.
        columnsSized_ = true;
        QHeaderView* header = reportView_->header();
        // For example, a 500-pixel control gives each of the 5 columns 100 pixels, with 60 as the
        // floor. A single-column folder then widens the name column to half the control.
        const int width = std::max(60, this->width() / kColumnCount);
        for (int column = 0; column < kColumnCount; ++column) {
            if (!header->isSectionHidden(column)) header->resizeSection(column, width);
        }
        if (singleColumn_) header->resizeSection(0, std::max(40, this->width() / 2));
    }
    reportSelectionSize();
}

// OnColumnClick hears every click on a valid column, even the ones ignored for sorting. Each
// accepted click flips that column's sign, so clicking the same column again reverses the order.
// The selection and focus are put back by row object, because sorting keeps the same objects in a
// new order.
void TDirListView::ColumnClick(int column) {
    if (column < 0 || column >= kColumnCount) return;
    if (OnColumnClick) OnColumnClick(this, column);
    if (FolderPath().empty() && column == 4) return;
    auto& sign = fileList_->SortOrder[static_cast<std::size_t>(column)];
    sign = -sign;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++selectionLock_;
    fileList_->SortColumn = column;
    std::set<const TShellFileItem*> selected;
    for (const int row : SelectedRows())
        selected.insert(fileList_->Items(row));
    const TShellFileItem* focused = fileList_->Items(FocusedRow());
    model_->reset([&] { fileList_->Sort(); });
    std::vector<int> rows;
    for (int row = 0; row < fileList_->Count(); ++row) {
        if (selected.count(fileList_->Items(row))) rows.push_back(row);
    }
    SelectRows(rows);
    if (focused != nullptr) {
        iconView_->selectionModel()->setCurrentIndex(model_->index(fileList_->IndexOf(focused), 0),
                                                     QItemSelectionModel::NoUpdate);
    }
    reportView_->header()->setSortIndicatorShown(true);
    // The header's arrow follows the flipped sign: positive shows ascending.
    reportView_->header()->setSortIndicator(column, sign > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    --selectionLock_;
    reportSelectionSize();
    QApplication::restoreOverrideCursor();
}

// --- activation, editing -------------------------------------------------------------------------------

void TDirListView::ItemActivate(int row, Qt::KeyboardModifiers keys) {
    TShellFileItem* item = fileList_->Items(row);
    if (item == nullptr) return;
    if (item->IsFolder()) {
        const PItemIDList folder = item->AbsIDList;
        ShowFolder(folder);
        if (tree_) tree_->SetSelectedIDList(folder);
        return;
    }
    bool defaultAction = true;
    const QPoint at = QCursor::pos();
    if (OnShExecute) OnShExecute(this, item, ShiftStateOf(keys, {}), 0, at.x(), at.y(), defaultAction);
    if (defaultAction && fileList_->FolderIDList && item->IDList)
        platform::shellNamespace().invokeVerb(*fileList_->FolderIDList, {*item->IDList},
                                              platform::verb::Open);
}

// A rename may start only on a valid row that is selected and has the rename attribute, and then
// only if OnEditing leaves allow set.
bool TDirListView::CanEdit(int row) {
    TShellFileItem* item = fileList_->Items(row);
    if (item == nullptr || !item->IsValid()) return false;
    const std::vector<int> selected = SelectedRows();
    if (std::find(selected.begin(), selected.end(), row) == selected.end()) return false;
    if (!item->HasAttribute(saCanRename)) return false;
    bool allow = true;
    if (OnEditing) OnEditing(this, item, allow);
    return allow;
}

void TDirListView::EditRow(int row) {
    if (fileList_->Items(row) == nullptr) return;
    SelectRows({row});
    View()->edit(model_->index(row, 0));
}

// OnEdited may change the name first. An empty name or the current display name does nothing.
// Watching is paused so the rename is not also reported as a name change. On success, the row
// keeps its place with its new id list, and its cached icons and name are cleared.
bool TDirListView::RenameRow(int row, std::string name) {
    TShellFileItem* item = fileList_->Items(row);
    if (item == nullptr) return false;
    if (OnEdited) OnEdited(this, item, name);
    if (name.empty() || name == item->GetDisplayName()) return false;
    PauseWatching();
    int error = 0;
    std::optional<platform::ItemPath> renamed;
    if (item->GetParentFolder()) renamed = item->ParentFolderValue()->setNameOf(*item->IDList, name, &error);
    if (renamed) {
        item->IDList = *renamed;
        item->AbsIDList = ConcatPIDLs(fileList_->FolderIDList, item->IDList);
        item->IconIndex = -1;
        item->OpenIconIndex = -1;
        item->LargeIconIndex = -1;
        item->DisplayName.clear();
        model_->rowsChanged();
    }
    ResumeWatching();
    // The failure message is shown only after watching has resumed.
    if (!renamed) platform::error(platform::renameFailureText(error));
    return renamed.has_value();
}

// Folders without a path cannot hold a new folder. After the folder is made and the list read
// again, the row whose first id has the new name is put into editing.
void TDirListView::CreateNewFolder() {
    const std::string path = FolderPath();
    if (path.empty()) return;
    int error = 0;
    const auto made = platform::FileOperation::newFolder(path, platform::ansi("新しいフォルダー"), &error);
    if (!made) {
        platform::error(platform::failureReason(error));
        return;
    }
    Reload();
    // The name is the text after the last slash. For example, a/b/c gives c, and a path without a
    // slash is used whole.
    const std::string name = made->substr(made->rfind('/') + 1);
    for (int row = 0; row < fileList_->Count(); ++row) {
        if (fileList_->Items(row)->IDList && fileList_->Items(row)->IDList->item(0).name == name) {
            EditRow(row);
            return;
        }
    }
}

// --- pointer, drag and drop, context menu ---------------------------------------------------------------

bool TDirListView::eventFilter(QObject* watched, QEvent* event) {
    // Only events for the two viewports are handled here. After the destructor has cleared the
    // views, every event passes through.
    if (iconView_ == nullptr || reportView_ == nullptr ||
        (watched != iconView_->viewport() && watched != reportView_->viewport()))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return handleMouse(watched, event);
        case QEvent::ContextMenu: {
            // X11 asks for the menu as the right button goes down, which would leave no way to
            // drag with it: the mouse's menu comes with the release instead (handleMouse).
            if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Mouse) KeyboardMenu();
            return true;
        }
        case QEvent::DragEnter:
            dragEnter(static_cast<QDragEnterEvent*>(event));
            return true;
        case QEvent::DragMove:
            dragMove(static_cast<QDragMoveEvent*>(event));
            return true;
        case QEvent::DragLeave:
            dragLeave();
            return true;
        case QEvent::Drop:
            drop(static_cast<QDropEvent*>(event));
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

// A press starts a possible drag only on a row, and remembers the point and button. Returning
// false lets the view still handle selection and focus.
bool TDirListView::handleMouse(QObject*, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    if (event->type() == QEvent::MouseButtonPress) {
        pointerState_ = psIdle;
        const bool onItem = View()->indexAt(pos).isValid();
        if (onItem && mouse->button() == Qt::LeftButton) pointerState_ = psLeftPressed;
        if (onItem && mouse->button() == Qt::RightButton) pointerState_ = psRightPressed;
        pressPoint_ = pos;
        pressButton_ = mouse->button();
        pressMoved_ = false;
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Releasing the left button ends any press state and runs a reload that was held back
        // while the button was down.
        if (mouse->button() == Qt::LeftButton) {
            pointerState_ = psIdle;
            applyPendingChanges();
        }
        // A right release that did not start a drag opens the menu and is consumed. The press
        // state still tells contextMenu whether the press was on a row.
        if (mouse->button() == Qt::RightButton && pressButton_ == Qt::RightButton && !pressMoved_) {
            pressButton_ = Qt::NoButton;
            contextMenu(pos, mouse->globalPosition().toPoint(), true);
            return true;
        }
        return false;
    }
    // A move with the pressing button still held, further than 5 pixels: an own drag (with the
    // right button too; its drop asks with a menu).
    if ((pointerState_ == psLeftPressed || pointerState_ == psRightPressed) &&
        (mouse->buttons() & pressButton_) &&
        (std::abs(pos.x() - pressPoint_.x()) > 5 || std::abs(pos.y() - pressPoint_.y()) > 5)) {
        // For example, a press at (10,10) and a move to (16,10) differ by 6 pixels in x, so the
        // drag begins.
        pressMoved_ = true;
        beginDrag(pos);
        return true;
    }
    return false;
}

// With nothing selected there is no drag data.
QMimeData* TDirListView::CreateDragData() {
    const TShellIDList& selection = fileList_->GetSelectionIDList();
    if (selection.Count() == 0) return nullptr;
    return CreateShellDragData(fileList_->FolderIDList, selection.Entries());
}

// Any failure before the drag begins returns the pointer state to idle, so watcher reports are
// applied again.
void TDirListView::beginDrag(QPoint at) {
    const std::vector<int> rows = SelectedRows();
    if (!fileList_->FolderIDList || rows.empty()) {
        pointerState_ = psIdle;
        return;
    }
    // The capabilities every selected row has, as the listing told them.
    std::uint32_t capabilities = sf::CapabilityMask;
    // For example, one row that can copy and move and another that can only copy leave only copy
    // allowed for the drag.
    for (const int row : rows)
        capabilities &= fileList_->Items(row)->KnownAttributes;
    bool canDrag = (capabilities & (sf::CanLink | sf::CanCopy | sf::CanMove)) != 0;
    // The handler may veto the drag or allow it, whatever the capabilities suggested.
    if (OnShBeginDrag)
        OnShBeginDrag(this, fileList_->GetSelectionIDList(), pressPoint_, at.x(), at.y(), canDrag);
    if (!canDrag) {
        pointerState_ = psIdle;
        return;
    }
    QMimeData* data = CreateDragData();
    if (data == nullptr) {
        pointerState_ = psIdle;
        return;
    }
    pointerState_ = psDragging;
    ExecShellDrag(this, data, capabilities);
    pointerState_ = psIdle;
    // What was dragged may have gone elsewhere.
    Reload();
    if (tree_) tree_->RefreshTree();
    // The pending reload is dropped, because the list and tree have just been refreshed.
    pendingReload_ = false;
}

// In the icon view, a point just below an item is tried 2 pixels higher. A row is the target only
// if its listing reported DropTarget; otherwise the shown folder is, and row stays -1. Whether the
// folder takes drops is asked once per folder and kept in folderDropTarget_.
TShellDropTarget* TDirListView::dropTargetAt(QPoint viewportPoint, int& row) {
    QModelIndex index = View()->indexAt(viewportPoint);
    if (!index.isValid() && viewStyle_ == vsIcon) index = View()->indexAt(viewportPoint - QPoint(0, 2));
    row = -1;
    PItemIDList target;
    if (TShellFileItem* item = fileList_->Items(index.isValid() ? index.row() : -1);
        item != nullptr && (item->KnownAttributes & sf::DropTarget)) {
        row = index.row();
        target = item->AbsIDList;
    } else if (fileList_->FolderIDList) {
        if (!folderDropTarget_)
            folderDropTarget_ =
                fileList_->FolderIDList->isDesktop() || fileList_->FolderHasAttribute(saDropTarget);
        if (*folderDropTarget_) target = fileList_->FolderIDList;
    }
    return DropTargetOf(dropTarget_, target);
}

// The viewport is repainted only when the highlighted row really changes.
void TDirListView::setDropRow(int row) {
    if (row == dropRow_) return;
    dropRow_ = row;
    View()->viewport()->update();
}

// Any previous target is dropped. dragObject_ may stay empty when the drag is refused, and then
// moves and drops are ignored.
void TDirListView::dragEnter(QDragEnterEvent* event) {
    dropTarget_.reset();
    dragObject_ = EnterShellDrag(event, View()->viewport()->mapToGlobal(event->position().toPoint()),
                                 DragEnterAsk(this, OnShDragEnter), dragRight_);
}

void TDirListView::dragMove(QDragMoveEvent* event) {
    if (!dragObject_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    int row = -1;
    TShellDropTarget* target = dropTargetAt(pos, row);
    // With no target, the effect is none. Only a row that can take the drop is highlighted; a drop
    // on the folder itself highlights nothing.
    const int effect = target != nullptr
                           ? target->DragOver(*dragObject_, event->modifiers(),
                                              platform::fromDropActions(event->possibleActions()))
                           : platform::kDropNone;
    setDropRow(effect != platform::kDropNone ? row : -1);
    if (OnShDragOver) {
        const QPoint screen = View()->viewport()->mapToGlobal(pos);
        // The handler gets a null item when the point is over no row that accepts drops.
        OnShDragOver(this, *dragObject_, fileList_->Items(row),
                     ShiftStateOf(event->modifiers(), event->buttons()), screen.x(), screen.y());
    }
    AnswerDrag(event, effect);
    DragScroll(*View(), pos);
}

void TDirListView::dragLeave() {
    setDropRow(-1);
    dropTarget_.reset();
    if (dragObject_) {
        dragObject_.reset();
        if (OnShDragLeave) OnShDragLeave(this);
    }
}

void TDirListView::drop(QDropEvent* event) {
    if (!dragObject_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QPoint screen = View()->viewport()->mapToGlobal(pos);
    int row = -1;
    TShellDropTarget* target = dropTargetAt(pos, row);
    bool defaultAction = true;
    // OnShDragDrop may clear defaultAction to keep the shell from performing the drop.
    if (OnShDragDrop) {
        OnShDragDrop(this, *dragObject_, fileList_->Items(row),
                     ShiftStateOf(event->modifiers(), event->buttons()), screen.x(), screen.y(),
                     defaultAction);
    }
    int effect = platform::kDropNone;
    if (defaultAction && target != nullptr) {
        effect = target->Drop(*dragObject_, event->modifiers(),
                              platform::fromDropActions(event->possibleActions()), dragRight_, this, screen);
    }
    // The drag's state is cleared before answering. Only a drop that did something reloads the
    // list and refreshes the linked tree.
    setDropRow(-1);
    dragObject_.reset();
    dropTarget_.reset();
    AnswerDrag(event, effect);
    if (effect == platform::kDropNone) return;
    Reload();
    if (tree_) tree_->RefreshTree();
}

// With nothing selected, an empty rectangle is passed, and KeyboardMenuPoint chooses the point.
void TDirListView::KeyboardMenu() {
    QAbstractItemView* view = View();
    const std::vector<int> rows = SelectedRows();
    // At the focused row when it is selected, else at the first selected one.
    QModelIndex row = view->currentIndex();
    if (!rows.empty() && (!row.isValid() || !view->selectionModel()->isSelected(row)))
        row = model_->index(rows.front(), 0);
    const QPoint pos =
        TShellPopupMenu::KeyboardMenuPoint(*view, rows.empty() ? QRect() : view->visualRect(row));
    contextMenu(pos, view->viewport()->mapToGlobal(pos), false);
}

// OnContextPopup sees every request first and may claim it. The shell menu appears only for
// selected rows, with watching paused while it runs.
void TDirListView::contextMenu(QPoint pos, QPoint screen, bool byMouse) {
    bool handled = false;
    if (OnContextPopup) OnContextPopup(this, pos, handled);
    // The shell's menu is that of the selected rows: after a right press on a row, or asked for
    // from the keyboard.
    const bool onRows = byMouse ? pointerState_ == psRightPressed : !SelectedRows().empty();
    if (!handled && onRows && shellPopup_) {
        PauseWatching();
        TShellIDList& selection = fileList_->GetSelectionIDList();
        std::optional<platform::ShellFolder> folder;
        if (selection.Count() > 0 && selection.GetFolder(folder)) {
            // The rows the menu is about, kept by item: the menu may change the list.
            std::vector<const TShellFileItem*> rows;
            for (const int row : SelectedRows())
                rows.push_back(fileList_->Items(row));
            shellPopup_->PopupComponent = this;
            const int answer = shellPopup_->PopupShell(selection, screen);
            // A new link may land in this folder, so a folder with a path is read again.
            if (answer == platform::verb::CreateLink) {
                if (!FolderPath().empty()) Reload();
            } else if (answer == platform::verb::Delete) {
                // Every row the delete took away goes from the list at once.
                std::set<const TShellFileItem*> gone;
                // Rows are checked only if they are still in the list, and go only if the shell no
                // longer knows their absolute id list.
                for (const TShellFileItem* item : rows) {
                    if (fileList_->IndexOf(item) >= 0 &&
                        !platform::shellNamespace().itemInfo(*item->AbsIDList, 0).has_value())
                        gone.insert(item);
                }
                if (!gone.empty()) RemoveRows([&](TShellFileItem* item) { return gone.count(item) > 0; });
                if (tree_) tree_->RefreshTree();
            } else if (answer == platform::verb::Rename && !rows.empty()) {
                // The rename edits the first selected row at its current position, found again by
                // object.
                EditRow(fileList_->IndexOf(rows.front()));
            }
        }
        // Both ways out end the press state and run a reload that was held back during the menu.
        pointerState_ = psIdle;
        ResumeWatching();
        applyPendingChanges();
        return;
    }
    pointerState_ = psIdle;
    applyPendingChanges();
}

void TDirListView::clipboardChanged() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    // The clipboard counts as holding shell items when it offers the shell id-list format, the
    // GNOME copied-files format, or data that IsShellDrag recognises.
    const bool contented =
        data != nullptr &&
        (data->hasFormat(platform::shellIdListFormat()) ||
         data->hasFormat(QStringLiteral("x-special/gnome-copied-files")) || IsShellDrag(data));
    if (OnShClipboard) OnShClipboard(this, contented);
}

// After a theme or style change, every cached icon index is dropped and all cells repaint, so the
// icons are fetched again.
void TDirListView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ThemeChange && event->type() != QEvent::StyleChange) return;
    for (auto& row : fileList_->Rows()) {
        row->IconIndex = -1;
        row->OpenIconIndex = -1;
        row->LargeIconIndex = -1;
    }
    model_->rowsChanged();
}

// --- custom draw ------------------------------------------------------------------------------------------

bool TDirListView::DoCustomDrawItem(int row, TCustomDrawState state, bool& subItemDraw) {
    const TShellFileItem* item = fileList_->Items(row);
    subItemDraw = item != nullptr && item->FindData.Valid &&
                  (item->FindData.Attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE)) != 0;
    bool defaultDraw = true;
    if (OnCustomDrawItem) OnCustomDrawItem(this, row, state, defaultDraw, subItemDraw);
    return defaultDraw;
}

// The sub-item handler can skip a single cell's default painting by clearing defaultDraw.
bool TDirListView::DoCustomDrawSubItem(int row, int column, TCustomDrawState state) {
    bool defaultDraw = true;
    if (OnCustomDrawSubItem) OnCustomDrawSubItem(this, row, column, state, defaultDraw);
    return defaultDraw;
}

}  // namespace sorvane::controls
