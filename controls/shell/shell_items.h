#pragma once
// The item objects of the folder controls: one per tree node (TShellFolderItem), with the shell's
// answers fetched once and cached; the item-ID list container of the context menu; the set of
// virtual items the controls show; and the table of attribute masks the items are asked by.

#include <QString>
#include <Qt>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/package_export.h"
#include "controls/shell/shell_id_func.h"
#include "platform/shell/shell_namespace.h"

class QTreeWidgetItem;

namespace sorvane::controls {

// Data roles of a folder-tree node: its item object and its overlay index (-1 none, 0 shared, 1 link).
inline constexpr int kNodeItemRole = Qt::UserRole + 1;
inline constexpr int kNodeOverlayRole = Qt::UserRole + 2;

// Which non-file-system items the controls list: a set over itBitBucket..itVirtual, stored with
// element n at bit n.
class SORVANE_CONTROLS_EXPORT TShVirtuaItems final {
public:
    constexpr TShVirtuaItems() = default;
    constexpr TShVirtuaItems(std::initializer_list<TShItemIDType> items) {
        for (TShItemIDType t : items)
            bits_ |= bit(t);
    }
    static constexpr TShVirtuaItems FromBits(std::uint16_t bits) {
        TShVirtuaItems s;
        s.bits_ = bits & kMask;
        return s;
    }
    constexpr bool Contains(TShItemIDType t) const noexcept { return (bits_ & bit(t)) != 0; }
    constexpr std::uint16_t Bits() const noexcept { return bits_; }
    constexpr bool operator==(const TShVirtuaItems&) const = default;

private:
    static constexpr std::uint16_t kMask = (1u << 6) | (1u << 7) | (1u << 8);
    static constexpr std::uint16_t bit(TShItemIDType t) noexcept {
        const auto n = static_cast<unsigned>(t);
        return static_cast<std::uint16_t>((1u << n) & kMask);
    }
    std::uint16_t bits_ = 0;
};
inline constexpr TShVirtuaItems kDefaultVirtuaItems{TShItemIDType::itBitBucket, TShItemIDType::itNetWork};

// Whether a child of type `child` of a folder at `parentLevel` (of type `parentType` when at
// level 1) is listed with the virtual items `shown`: at the top the trash and the network only when
// asked for and no other virtual item; below the computer virtual items only when asked for;
// below the network nothing unless the network is asked for. Deeper every item is listed.
bool VirtuaItemShown(TShVirtuaItems shown, int parentLevel, TShItemIDType parentType, TShItemIDType child);

// A name as a row draws it: on one line, each line break in it (a file system allows them) shown as
// a blank, so the name never runs into the row below.
QString OneLineName(QString name);

// The attribute selector: index 0-24 into the masks below.
inline constexpr int kAttributeSelectors = 25;
std::uint32_t AttributeMask(int selector) noexcept;  // 0 outside 0..24
inline constexpr int saCanCopy = 0, saCanMove = 1, saCanLink = 2, saCanRename = 3, saCanDelete = 4,
                     saHasPropSheet = 5, saDropTarget = 6, saCapabilityMask = 7, saLink = 8, saShare = 9,
                     saReadOnly = 10, saGhosted = 11, saHidden = 12, saDisplayAttrMask = 13,
                     saFileSysAncestor = 14, saFolder = 15, saFileSystem = 16, saHasSubFolder = 17,
                     saContentsMask = 18, saValidate = 19, saRemovable = 20, saCompressed = 21,
                     saBrowsable = 22, saNonEnumerated = 23, saNewContent = 24;

// The item at `index` of a list of owned items, null outside the range; the index of an item, -1
// when it is not in the list.
template <class T>
T* ItemAt(const std::vector<std::unique_ptr<T>>& items, int index) {
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].get()
                                                                : nullptr;
}
template <class T>
int IndexIn(const std::vector<std::unique_ptr<T>>& items, const T* item) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const auto& entry) { return entry.get() == item; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

// Base of every item object.
class SORVANE_CONTROLS_EXPORT TShellDataItem {
public:
    TShellDataItem() = default;
    virtual ~TShellDataItem() = default;
    TShellDataItem(const TShellDataItem&) = delete;
    TShellDataItem& operator=(const TShellDataItem&) = delete;

    virtual int GetIconIndex();
    virtual int GetIndex() const = 0;
    virtual int GetLevel() const = 0;
    virtual const PItemIDList& GetParentIDList() = 0;
    virtual const PItemIDList& GetAbsIDList() const = 0;
    virtual int GetOpenIconIndex();
    virtual bool IsValid() const = 0;

    // The folder of the item's parent, fetched once; false when there is none.
    // Takes what a listing told of the item: its name, icons and attributes (asked again of the
    // shell only for bits the listing did not ask for).
    void PrimeFrom(const platform::ShellItemInfo& info);
    // The listing's answers as they came (empty for an item no listing told of).
    const platform::ShellItemInfo& Info() const noexcept { return info_; }

    bool GetParentFolder();
    const std::optional<platform::ShellFolder>& ParentFolderValue() const noexcept { return ParentFolder; }
    bool HasAttribute(int selector);
    std::string GetDisplayName();
    std::string GetPath();
    // -1 none; 0 shared; 1 link.
    int GetOverlayIndex();
    TShItemIDType GetItemType();

    PItemIDList IDList;      // relative to the parent folder (one item)
    PItemIDList AbsIDList;   // from the desktop (the empty list for the desktop itself)
    int OpenIconIndex = -1;  // icon store indexes, -1 until fetched
    int IconIndex = -1;
    std::string DisplayName;  // cached, empty until fetched
    // Attribute bits known from a listing, and which bits they cover.
    std::uint32_t KnownAttributes = 0;
    std::uint32_t KnownMask = 0;

protected:
    // The list the parent folder knows the item by: IDList, or AbsIDList for the desktop.
    const PItemIDList& OwnList() const;

    std::optional<platform::ShellFolder> ParentFolder;
    PItemIDList ParentIDList;

private:
    platform::ShellItemInfo info_;
};

// The data of one folder-tree node.
class SORVANE_CONTROLS_EXPORT TShellFolderItem final : public TShellDataItem {
public:
    TShellFolderItem() = default;
    TShellFolderItem(PItemIDList idList, PItemIDList absIdList);

    int GetIndex() const override;
    int GetLevel() const override;
    const PItemIDList& GetParentIDList() override;
    const PItemIDList& GetAbsIDList() const override { return AbsIDList; }
    bool IsValid() const override { return AbsIDList.has_value() && IDList.has_value(); }

    // Binds the item to a node: the node shows an expand button when the item has subfolders (or
    // a listing told of it without asking that), and carries the overlay index.
    void AttachNode(QTreeWidgetItem* node);
    // Forgets cached answers that depend on the item's name (after a rename).
    void SetLists(PItemIDList idList, PItemIDList absIdList);

    QTreeWidgetItem* Node = nullptr;
};

// Item-ID lists of items of one folder (relative), with that folder's absolute list.
class SORVANE_CONTROLS_EXPORT TShellIDList {
public:
    TShellIDList() = default;
    virtual ~TShellIDList() = default;

    PItemIDList FolderIDList;

    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    // The entry, or no list outside 0..Count-1.
    PItemIDList Items(int index) const;
    const std::vector<platform::ItemPath>& Entries() const noexcept { return entries_; }
    void Add(platform::ItemPath entry) { entries_.push_back(std::move(entry)); }
    virtual void Clear() { entries_.clear(); }

    // The folder of FolderIDList (the desktop folder for the desktop).
    bool GetFolder(std::optional<platform::ShellFolder>& folder) const;
    // Capability bits of all entries together; 0 when empty or nothing answers.
    std::uint32_t GetAttributes() const;
    bool HasAttribute(int selector) const;
    std::string GetPath(int index) const;

private:
    std::vector<platform::ItemPath> entries_;
};

// The same, forgetting its folder too on Clear.
class SORVANE_CONTROLS_EXPORT TShellIDList2 final : public TShellIDList {
public:
    void Clear() override {
        TShellIDList::Clear();
        FolderIDList.reset();
    }
};

}  // namespace sorvane::controls
