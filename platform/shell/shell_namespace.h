#pragma once
// The shell namespace service: the one place where the folder controls learn what lies below the
// desktop. Items are named by absolute ItemPaths; a ShellFolder is a folder bound for questions
// about its children, which it takes as relative paths (one item for its own children).
//
// Attribute bits, enumeration flags and special-folder numbers have their Windows values, so the
// controls test them as they always did.

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/item_path.h"

namespace sorvane::platform {

// Attribute bits of an item.
namespace sfgao {
inline constexpr std::uint32_t CanCopy = 0x00000001;
inline constexpr std::uint32_t CanMove = 0x00000002;
inline constexpr std::uint32_t CanLink = 0x00000004;
inline constexpr std::uint32_t CanRename = 0x00000010;
inline constexpr std::uint32_t CanDelete = 0x00000020;
inline constexpr std::uint32_t HasPropSheet = 0x00000040;
inline constexpr std::uint32_t DropTarget = 0x00000100;
inline constexpr std::uint32_t CapabilityMask = 0x00000177;
inline constexpr std::uint32_t Link = 0x00010000;
inline constexpr std::uint32_t Share = 0x00020000;
inline constexpr std::uint32_t ReadOnly = 0x00040000;
inline constexpr std::uint32_t Ghosted = 0x00080000;
inline constexpr std::uint32_t Hidden = 0x00080000;
inline constexpr std::uint32_t DisplayAttrMask = 0x000F0000;
inline constexpr std::uint32_t NonEnumerated = 0x00100000;
inline constexpr std::uint32_t NewContent = 0x00200000;
inline constexpr std::uint32_t Validate = 0x01000000;
inline constexpr std::uint32_t Removable = 0x02000000;
inline constexpr std::uint32_t Compressed = 0x04000000;
inline constexpr std::uint32_t Browsable = 0x08000000;
inline constexpr std::uint32_t FileSysAncestor = 0x10000000;
inline constexpr std::uint32_t Folder = 0x20000000;
inline constexpr std::uint32_t FileSystem = 0x40000000;
inline constexpr std::uint32_t HasSubFolder = 0x80000000;
inline constexpr std::uint32_t ContentsMask = 0x80000000;
}  // namespace sfgao

// Enumeration flags.
namespace shcontf {
inline constexpr unsigned Folders = 32;
inline constexpr unsigned NonFolders = 64;
inline constexpr unsigned IncludeHidden = 128;
// A listing that wants the names only: listInfo fills each child's relative path and display name
// and asks nothing else of it (no attributes, icons, sizes or types).
inline constexpr unsigned FastItems = 0x2000;
}  // namespace shcontf

// Special folders.
namespace csidl {
inline constexpr int Desktop = 0x00;
inline constexpr int Personal = 0x05;
inline constexpr int BitBucket = 0x0A;
inline constexpr int DesktopDirectory = 0x10;
inline constexpr int Drives = 0x11;
inline constexpr int Network = 0x12;
inline constexpr int Templates = 0x15;
inline constexpr int AppData = 0x1A;
}  // namespace csidl

// Context-menu flags and the fixed codes of the shell's own commands (counted from 1). A menu's
// own items are numbered from kFirstOwnCommand on, so a caller can always tell them apart.
namespace cmf {
inline constexpr unsigned Normal = 0;
inline constexpr unsigned DefaultOnly = 1;
inline constexpr unsigned Explore = 4;
inline constexpr unsigned CanRename = 16;
}  // namespace cmf
namespace verb {
inline constexpr int Open = 1;
inline constexpr int CreateLink = 17;
inline constexpr int Delete = 18;
inline constexpr int Rename = 19;
inline constexpr int Cut = 25;
inline constexpr int Copy = 26;
}  // namespace verb
inline constexpr int kFirstOwnCommand = 256;

struct ContextVerb {
    int code = 0;
    std::string text;  // code page 932, "&" before the access key
    bool isDefault = false;
    bool operator==(const ContextVerb&) const = default;
};

// What a listing tells about one child, gathered where the listing runs (off the window thread),
// so that the controls can show the item without asking a slow folder again.
struct ShellItemInfo {
    ItemPath relative;             // the one item, relative to its folder
    std::uint32_t attributes = 0;  // sfgao bits, limited to the mask the listing asked for
    std::uint32_t mask = 0;        // the bits asked for: a bit outside it is unknown
    std::string displayName;       // code page 932
    std::string iconKey;           // for the icon store (see iconKey)
    std::string openIconKey;
    // The file system's answers (hasFileData false for items that are not in the file system).
    bool hasFileData = false;
    std::int64_t size = 0;  // bytes; links count their own size, folders 0
    std::time_t mtime = 0;  // last write, seconds since the epoch (0: unknown)
    long mtimeNs = 0;
    std::string typeName;  // code page 932, at most 80 characters
};

// Order of two children of one folder by a list column: 0 name (the folders' order), 1 size,
// 2 type, 3 modified, 4 attributes; ties go by name. <0, 0 or >0.
int compareItemInfos(const ShellItemInfo& a, const ShellItemInfo& b, int column);
// The name order of two children of one folder: the computer, the network and the trash first,
// then folders before files, then names (numbers by value, without case).
int compareChildItems(const ItemPath::Item& a, bool folderA, const ItemPath::Item& b, bool folderB);

class ShellFolder;

class ShellNamespace {
public:
    // Waits for listings still running on this namespace (a namespace must outlive them).
    virtual ~ShellNamespace();

    // --- questions about one item (absolute paths) -----------------------------------------------

    // The children of a folder as one-item relative paths, unsorted; nothing when `folder` cannot
    // be listed. `flags`: shcontf bits (Folders, NonFolders, IncludeHidden).
    virtual std::optional<std::vector<ItemPath>> children(const ItemPath& folder, unsigned flags) = 0;
    // Attribute bits of an item that exists (0 for one that does not), limited to `mask`.
    virtual std::uint32_t attributes(const ItemPath& item, std::uint32_t mask) = 0;
    // The name shown for an item in its folder (code page 932).
    virtual std::string displayName(const ItemPath& item) = 0;
    // The file-system path of an item; nothing for items without one.
    virtual std::optional<std::string> pathOf(const ItemPath& item) = 0;
    // The item of a full file-system path; nothing when it does not exist.
    virtual std::optional<ItemPath> parse(std::string_view cp932Path) = 0;
    virtual std::optional<ItemPath> specialFolder(int csidlValue) = 0;
    // Renames an item without ever replacing another; the new one-item relative path, or nothing
    // with the errno in `*error`.
    virtual std::optional<ItemPath> rename(const ItemPath& item, std::string_view cp932Name, int* error) = 0;
    // An icon name for the icon store: a theme icon name or a MIME type name.
    virtual std::string iconKey(const ItemPath& item, bool open) = 0;
    // The commands the shell offers for items of one folder, in menu order.
    virtual std::vector<ContextVerb> contextVerbs(const ItemPath& folder, const std::vector<ItemPath>& items,
                                                  unsigned cmfFlags) = 0;
    // Runs a command; false when it was refused, cancelled or failed.
    virtual bool invokeVerb(const ItemPath& folder, const std::vector<ItemPath>& items, int code) = 0;

    // Forgets what the namespace keeps about volumes (a volume came or went).
    virtual void volumesChanged() {}
    // True for items whose folders may not answer (on a network share, a FUSE mount or a file
    // system the namespace does not know): they are never watched, nothing is asked of them on
    // the window thread, and their listings run off it.
    virtual bool mayBlock(const ItemPath& /*item*/) { return false; }
    // The folder of the trash (holding files/ and info/); nothing when items cannot be thrown away.
    virtual std::optional<std::string> trashFolder() { return std::nullopt; }

    // --- listings off the window thread --------------------------------------------------------
    // The two calls below run on worker threads. A namespace that is listed that way answers
    // children, attributes, displayName, iconKey and itemInfo from any thread at once.

    // What the namespace knows of one item, attributes limited to `mask`; nothing when the item
    // does not exist.
    virtual std::optional<ShellItemInfo> itemInfo(const ItemPath& item, std::uint32_t mask);
    // The children of a folder with what is known of each, unsorted; nothing when the folder
    // cannot be listed. Children that vanish while they are asked about are left out.
    virtual std::optional<std::vector<ShellItemInfo>> listInfo(const ItemPath& folder, unsigned flags,
                                                               std::uint32_t mask);

    // --- built on the above ------------------------------------------------------------------------

    // The folder of an item (the desktop for the empty path); nothing when it is no folder.
    std::optional<ShellFolder> bind(const ItemPath& folder);
    // Order of two absolute paths: compared item by item from the desktop, each pair as siblings
    // of their common folder; a path sorts after its own ancestors. <0, 0 or >0.
    int compare(const ItemPath& a, const ItemPath& b);
    // Order of two children of one folder: the computer, the network and the trash first, then
    // folders before files, then display names (numbers by value, without case).
    virtual int compareSiblings(const ItemPath& folder, const ItemPath::Item& a, const ItemPath::Item& b);

    // Listings running on worker threads (the folder lister counts them in and out).
    void beginListing();
    void endListing();
    int listingsRunning() const;

protected:
    // For the destructors of derived namespaces: their state must stay until listings end.
    void waitForListings();

private:
    mutable std::mutex listingMutex_;
    std::condition_variable listingsDone_;
    int listings_ = 0;
};

// A folder bound for questions about its children; relative paths in and out.
class ShellFolder final {
public:
    ShellFolder(ShellNamespace& space, ItemPath folder) : space_(&space), folder_(std::move(folder)) {}

    const ItemPath& absolute() const noexcept { return folder_; }
    ShellNamespace& space() const noexcept { return *space_; }

    std::optional<std::vector<ItemPath>> enumObjects(unsigned flags) const;
    int compareIds(const ItemPath& a, const ItemPath& b) const;
    // The bits of `mask` that every one of `items` has (0 for an empty list).
    std::uint32_t attributesOf(const std::vector<ItemPath>& items, std::uint32_t mask) const;
    std::string displayNameOf(const ItemPath& item) const;
    std::optional<ItemPath> setNameOf(const ItemPath& item, std::string_view cp932Name, int* error) const;
    std::optional<ShellFolder> bindToObject(const ItemPath& item) const;

private:
    ShellNamespace* space_;
    ItemPath folder_;
};

// The namespace the folder controls use unless they are given one. Tests put a fake in place with
// ScopedShellNamespace.
ShellNamespace& shellNamespace();

class ScopedShellNamespace final {
public:
    explicit ScopedShellNamespace(ShellNamespace& replacement);
    ~ScopedShellNamespace();
    ScopedShellNamespace(const ScopedShellNamespace&) = delete;
    ScopedShellNamespace& operator=(const ScopedShellNamespace&) = delete;

private:
    ShellNamespace* previous_;
};

// Order of two display names: digits by value, letters without case (QCollator, numeric mode).
int compareDisplayNames(std::string_view a, std::string_view b);

}  // namespace sorvane::platform
