/*
 * Backs the folder controls' items: one-line names, attribute selectors turned into shell masks,
 * the rule for which virtual items a parent shows, and the lazy getters of TShellDataItem. An item
 * is primed from a listing's info, and names, icons and attributes are then served from what the
 * listing told. Only bits or fields the listing left out are fetched from the parent folder, which
 * is bound once and kept. TShellFolderItem holds the relative and absolute lists and the tree
 * node, and clears its derived fields when its lists change. TShellIDList holds items of one
 * folder and binds that folder afresh for each query.
 */
#include "controls/shell/shell_items.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "platform/shell/icon_store.h"

namespace sorvane::controls {

namespace sf = platform::sfgao;

namespace {

// Indexed by the sa* selector numbers; AttributeMask reads it with a bounds check, giving 0
// outside the table.
constexpr std::array<std::uint32_t, kAttributeSelectors> kMasks = {
    sf::CanCopy,    sf::CanMove,         sf::CanLink,         sf::CanRename,
    sf::CanDelete,  sf::HasPropSheet,    sf::DropTarget,      sf::CapabilityMask,
    sf::Link,       sf::Share,           sf::ReadOnly,        sf::Ghosted,
    sf::Hidden,     sf::DisplayAttrMask, sf::FileSysAncestor, sf::Folder,
    sf::FileSystem, sf::HasSubFolder,    sf::ContentsMask,    sf::Validate,
    sf::Removable,  sf::Compressed,      sf::Browsable,       sf::NonEnumerated,
    sf::NewContent};

}  // namespace

// Each line-breaking character is replaced by a space in place, so the length and every other
// character stay the same; tabs are left alone.
QString OneLineName(QString name) {
    for (QChar& c : name) {
        switch (c.unicode()) {
            case u'\n':
            case u'\r':
            case u'\v':
            case u'\f':
            case 0x0085:  // next line
            case 0x2028:  // line separator
            case 0x2029:  // paragraph separator
                c = u' ';
                break;
            default:
                break;
        }
    }
    return name;
}

std::uint32_t AttributeMask(int selector) noexcept {
    return selector >= 0 && selector < kAttributeSelectors ? kMasks[static_cast<std::size_t>(selector)] : 0;
}

// At the desktop (level 0), the trash and network show only when asked, other virtual items never,
// and everything else always. Under a level-1 parent, virtual children of the computer item, and
// all children of the network item, follow the shown set. Every other case shows the item.
bool VirtuaItemShown(TShVirtuaItems shown, int parentLevel, TShItemIDType parentType, TShItemIDType child) {
    if (parentLevel == 0) {
        if (child == TShItemIDType::itBitBucket || child == TShItemIDType::itNetWork)
            return shown.Contains(child);
        return child != TShItemIDType::itVirtual;
    }
    if (parentLevel == 1) {
        if (parentType == TShItemIDType::itMyComputer && child == TShItemIDType::itVirtual)
            return shown.Contains(TShItemIDType::itVirtual);
        if (parentType == TShItemIDType::itNetWork) return shown.Contains(TShItemIDType::itNetWork);
    }
    return true;
}

// --- TShellDataItem -----------------------------------------------------------------------------

void TShellDataItem::PrimeFrom(const platform::ShellItemInfo& info) {
    // The listing's mask tells which attribute bits are known, and HasAttribute answers from
    // KnownAttributes only when every bit asked is among them. An empty icon key leaves that icon
    // index unchanged, so the getter can fetch it later.
    info_ = info;
    DisplayName = info.displayName;
    KnownAttributes = info.attributes;
    KnownMask = info.mask;
    auto& icons = platform::IconStore::instance();
    if (!info.iconKey.empty()) IconIndex = icons.indexOf(info.iconKey);
    if (!info.openIconKey.empty()) OpenIconIndex = icons.indexOf(info.openIconKey);
}

const PItemIDList& TShellDataItem::OwnList() const {
    return GetLevel() == 0 ? AbsIDList : IDList;
}

bool TShellDataItem::GetParentFolder() {
    if (ParentFolder) return true;
    if (!AbsIDList) return false;
    // Items of level 0 or 1 sit in the desktop folder; an item without an absolute list gets no
    // parent.
    if (GetLevel() <= 1) {
        ParentFolder = DesktopFolder();
        return true;
    }
    const PItemIDList& parent = GetParentIDList();
    if (!parent) return false;
    // The parent of an item is a folder: it is not asked again (it may be slow to answer).
    ParentFolder = platform::ShellFolder(platform::shellNamespace(), *parent);
    return true;
}

bool TShellDataItem::HasAttribute(int selector) {
    const std::uint32_t mask = AttributeMask(selector);
    // When every asked bit is known from the listing, the folder is not asked. For example, Folder
    // known but not set gives false at once. A selector mapping to several bits counts as set only
    // when all of them are.
    if (mask != 0 && (mask & ~KnownMask) == 0) return (KnownAttributes & mask) == mask;
    if (mask == 0 || !GetParentFolder() || !OwnList()) return false;
    return (ParentFolder->attributesOf({*OwnList()}, mask) & mask) == mask;
}

std::string TShellDataItem::GetDisplayName() {
    // A cached empty name is fetched from the parent again; a folder that names the item "" is
    // asked again on the next call.
    if (DisplayName.empty() && GetParentFolder()) GetPIDLDisplayName(ParentFolder, OwnList(), DisplayName);
    return DisplayName;
}

std::string TShellDataItem::GetPath() {
    std::string path;
    GetPathFromPIDL(GetLevel() == 0 ? IDList : AbsIDList, path);
    return path;
}

int TShellDataItem::GetIconIndex() {
    // -1 marks an index not fetched yet. The parent folder is bound first, and the icon is then
    // looked up by the absolute list.
    if (IconIndex == -1 && GetParentFolder()) IconIndex = GetPIDLIconIndex(AbsIDList, false, false);
    return IconIndex;
}

int TShellDataItem::GetOpenIconIndex() {
    if (OpenIconIndex == -1 && GetParentFolder()) OpenIconIndex = GetPIDLIconIndex(AbsIDList, false, true);
    return OpenIconIndex;
}

int TShellDataItem::GetOverlayIndex() {
    // Every item with a list has a parent folder: it is fetched only for bits not known.
    if (!AbsIDList) return -1;
    // Share is checked before link, so a shared link gets overlay 0.
    if (HasAttribute(saShare)) return 0;
    if (HasAttribute(saLink)) return 1;
    return -1;
}

TShItemIDType TShellDataItem::GetItemType() {
    const int level = GetLevel();
    if (level < 0 || !AbsIDList) return TShItemIDType::itUnknown;
    if (level == 0) return TShItemIDType::itDeskTop;
    // Level-1 items are matched against the computer, network and trash folders through the
    // desktop's order, stopping at the first match.
    const auto desktop = std::optional<platform::ShellFolder>(DesktopFolder());
    if (level == 1) {
        for (const auto& [index, type] : {std::pair{sfDrives, TShItemIDType::itMyComputer},
                                          std::pair{sfNetwork, TShItemIDType::itNetWork},
                                          std::pair{sfBitBucket, TShItemIDType::itBitBucket}}) {
            PItemIDList special;
            if (GetSpecialFolderPIDL(index, special) && ComparePIDLs(desktop, special, AbsIDList) == 0)
                return type;
        }
    }
    // These checks run in order. Anything outside the file system is virtual, and a level-2
    // file-system ancestor is a root drive before it can count as a folder; for example, a drive
    // under the computer item is level 2 and so becomes a root drive.
    if (!HasAttribute(saFileSystem)) return TShItemIDType::itVirtual;
    if (level == 2 && HasAttribute(saFileSysAncestor)) return TShItemIDType::itRootDrive;
    return HasAttribute(saFolder) ? TShItemIDType::itFolder : TShItemIDType::itFile;
}

// --- TShellFolderItem ---------------------------------------------------------------------------

TShellFolderItem::TShellFolderItem(PItemIDList idList, PItemIDList absIdList) {
    IDList = std::move(idList);
    AbsIDList = std::move(absIdList);
}

// New lists clear the parent list, the name and both icon indexes, so the getters fetch them anew.
void TShellFolderItem::SetLists(PItemIDList idList, PItemIDList absIdList) {
    IDList = std::move(idList);
    AbsIDList = std::move(absIdList);
    ParentIDList.reset();
    DisplayName.clear();
    IconIndex = -1;
    OpenIconIndex = -1;
}

int TShellFolderItem::GetIndex() const {
    // Walks the whole tree in the iterator's pre-order, collapsed branches included, so the answer
    // is the node's position among all items. The walk is linear in the number of items.
    if (Node == nullptr || Node->treeWidget() == nullptr) return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(Node->treeWidget()); *it; ++it, ++index) {
        if (*it == Node) return index;
    }
    return -1;
}

int TShellFolderItem::GetLevel() const {
    return GetPIDLLevel(AbsIDList);
}

const PItemIDList& TShellFolderItem::GetParentIDList() {
    if (!ParentIDList && AbsIDList) {
        // A level-1 item's parent is the desktop, taken from the special-folder lookup rather than
        // by cutting the list. It is computed once and cached.
        if (GetLevel() == 1) {
            GetSpecialFolderPIDL(sfDesktop, ParentIDList);
        } else {
            ParentIDList = GetParentPIDL(AbsIDList);
        }
    }
    return ParentIDList;
}

void TShellFolderItem::AttachNode(QTreeWidgetItem* node) {
    Node = node;
    if (node == nullptr) return;
    // An item listed without a word on its subfolders keeps the button until a listing tells:
    // asking here would read the folder on the window thread.
    const bool untold = Info().mask != 0 && (KnownMask & sf::HasSubFolder) == 0;
    node->setChildIndicatorPolicy(untold || HasAttribute(saHasSubFolder)
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // Stored under kNodeOverlayRole: 0 for a share, 1 for a link, -1 for neither.
    node->setData(0, kNodeOverlayRole, GetOverlayIndex());
}

// --- TShellIDList -------------------------------------------------------------------------------

PItemIDList TShellIDList::Items(int index) const {
    // An index out of range gives no list rather than failing.
    if (index < 0 || index >= Count()) return std::nullopt;
    return entries_[static_cast<std::size_t>(index)];
}

bool TShellIDList::GetFolder(std::optional<platform::ShellFolder>& folder) const {
    folder.reset();
    if (!FolderIDList) return false;
    // Bound afresh on every call; nothing is kept between queries.
    folder = platform::shellNamespace().bind(*FolderIDList);
    return folder.has_value();
}

std::uint32_t TShellIDList::GetAttributes() const {
    std::optional<platform::ShellFolder> folder;
    if (entries_.empty() || !GetFolder(folder)) return 0;
    // Asks only the capability bits, once for all entries together.
    return folder->attributesOf(entries_, sf::CapabilityMask);
}

bool TShellIDList::HasAttribute(int selector) const {
    const std::uint32_t mask = AttributeMask(selector);
    std::optional<platform::ShellFolder> folder;
    if (mask == 0 || entries_.empty() || !GetFolder(folder)) return false;
    return (folder->attributesOf(entries_, mask) & mask) == mask;
}

std::string TShellIDList::GetPath(int index) const {
    std::string path;
    if (index < 0 || index >= Count() || !FolderIDList) return path;
    // The entry is relative to the folder, so it is joined to FolderIDList before the path lookup;
    // a failed lookup leaves the path empty.
    GetPathFromPIDL(ConcatPIDLs(FolderIDList, Items(index)), path);
    return path;
}

}  // namespace sorvane::controls
