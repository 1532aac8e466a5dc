/*
 * Maps a tree of shell items onto the local file system: the desktop root; the computer and
 * network nodes, built from the mount table; the trash; and chains of entries below a volume, the
 * desktop folder or the trash's files folder. pathOf turns an item path into a file-system path,
 * and parse goes the other way through the mount that covers the path; attributes, itemInfo,
 * displayName and the icon keys then inspect that path. Every method that needs the volumes goes
 * through table(), which keeps one shared reading of the mount table for a second and drops it
 * when volumesChanged bumps the edition. A mount flagged mayBlock has its mount point answered
 * from the table alone, and nothing on it is stat'ed except where a check through
 * passesMayBlockMount lets it through. Verbs turn the selected items into paths and hand them to
 * the clipboard, the program starter or a transfer.
 */
#include "platform/shell/system_namespace.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMimeDatabase>
#include <algorithm>
#include <cerrno>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/fs/rename.h"
#include "platform/process/starter.h"
#include "platform/shell/file_operation.h"
#include "platform/shell/shell_clipboard.h"
#include "platform/shell/transfer_runner.h"

namespace sorvane::platform {

namespace {

// Keeps a lone "/" so the root stays addressable: "/home//" becomes "/home", and "///" becomes
// "/".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Avoids "//" under the root: join("/", "etc") gives "/etc", and join("/home", "a") gives
// "/home/a". The folder must carry no trailing "/", or the result gets a doubled one.
std::string join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// "." and ".." taken out lexically, doubled "/" folded, no "/" at the end but the root's; empty
// for a relative path.
std::string normalise(std::string_view path) {
    // The empty result doubles as the failure signal: parse rejects it before any mount lookup.
    if (path.empty() || path[0] != '/') return {};
    return ExcludeTrailingPathDelimiter(ExpandFileName(path));
}

// Follows links, so a symlink to a folder counts as a folder; a missing path or a dangling link
// counts as no folder.
bool isFolderPath(const std::string& path) {
    const auto info = fileInfo(path, FollowLinks::Yes);
    return info && info->type == EntryType::Directory;
}

// Stops at the first subfolder: a large folder is not read to its end for one bit.
bool hasSubFolder(const std::string& path, bool includeHidden) {
    const std::string utf8 = toUtf8(path);
    DIR* dir = ::opendir(utf8.c_str());
    // An unreadable or missing folder reports no subfolders rather than failing.
    if (dir == nullptr) return false;
    bool found = false;
    while (!found) {
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) break;
        const std::string_view name = entry->d_name;
        // Dot entries are always skipped; with includeHidden false, every dot-prefixed name is
        // skipped too. Every caller in this file passes true.
        if (name == "." || name == ".." || (!includeHidden && name[0] == '.')) continue;
        // d_type saves a stat per entry. Links, and file systems that leave d_type unknown, fall
        // back to fstatat, which follows links, so a link to a folder counts. Any other type
        // leaves found false and the loop reads on.
        if (entry->d_type == DT_DIR) {
            found = true;
        } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            found = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
    }
    ::closedir(dir);
    return found;
}

bool folderWritable(const std::string& path) {
    // Creating, removing or renaming an entry needs write and search permission on its folder; the
    // CanMove, CanDelete and CanRename bits below rest on this check.
    return ::access(toUtf8(path).c_str(), W_OK | X_OK) == 0;
}

// Lists one folder as single-element relative items of the given kind. Any exception from
// listFolder gives nullopt, while an empty folder gives an empty vector.
std::optional<std::vector<ItemPath>> listEntries(const std::string& folder, ItemKind kind, unsigned flags) {
    std::vector<DirEntry> entries;
    try {
        entries = listFolder(folder);
    } catch (...) {
        return std::nullopt;
    }
    std::vector<ItemPath> out;
    for (const DirEntry& e : entries) {
        // Without shcontf::IncludeHidden, dot names are dropped before any stat is spent on them.
        if ((flags & shcontf::IncludeHidden) == 0 && !e.name.empty() && e.name[0] == '.') continue;
        bool folderEntry = e.type == EntryType::Directory;
        // A symlink is sorted by its target; a dangling link counts as a non-folder.
        if (e.type == EntryType::Symlink) folderEntry = isFolderPath(join(folder, e.name));
        // An entry is kept only when the flag for its side, Folders or NonFolders, is set; with
        // neither flag set, the result is empty.
        if (folderEntry ? (flags & shcontf::Folders) == 0 : (flags & shcontf::NonFolders) == 0) continue;
        out.push_back(ItemPath::single(kind, e.name));
    }
    return out;
}

// The mount point of a mount that may not answer: it is a folder, and it is not asked.
bool isMayBlockMountPoint(const std::vector<MountEntry>& table, std::string_view path) {
    // Only an exact string match counts, so the path must be spelled exactly like the table's
    // mount point.
    return std::any_of(table.begin(), table.end(),
                       [&](const MountEntry& m) { return m.mayBlock && m.mountPoint == path; });
}

}  // namespace

SystemNamespace::Places SystemNamespace::defaultPlaces() {
    Places places;
    // An unset or empty HOME falls back to the root, so homeFolder is never empty.
    std::string home = getEnv("HOME");
    if (home.empty()) home = "/";
    places.homeFolder = withoutTrailingSlash(home);
    std::string desktop = getEnv("XDG_DESKTOP_DIR");
    if (desktop.empty()) desktop = join(places.homeFolder, "Desktop");
    // The desktop candidate is used only when it exists as a directory; otherwise the desktop is
    // the home folder itself.
    places.desktopFolder = directoryExists(desktop) ? withoutTrailingSlash(desktop) : places.homeFolder;
    places.trashFolder = defaultTrashFolder();
    return places;
}

SystemNamespace::SystemNamespace() : SystemNamespace(defaultPlaces()) {}

SystemNamespace::SystemNamespace(Places places) : places_(std::move(places)) {}

SystemNamespace::~SystemNamespace() {
    // Runs in the destructor body, before places_ and the mount cache are torn down.
    waitForListings();
}

SystemNamespace::Table SystemNamespace::table() const {
    // The time is taken before the reading, so the one-second age counts from before the read and
    // the cache can only expire early, never late.
    const auto now = std::chrono::steady_clock::now();
    unsigned edition = 0;
    {
        const std::lock_guard lock(mountsMutex_);
        // A hit returns the shared table itself. Callers hold it by shared_ptr, so a later refresh
        // never frees a vector still in use.
        if (mounts_ && now - mountsRead_ <= std::chrono::seconds(1)) return mounts_;
        // The edition is noted under the lock so the check below can tell whether volumesChanged
        // ran during the unlocked read.
        edition = mountsEdition_;
    }
    auto read = std::make_shared<const std::vector<MountEntry>>(readMountTable(places_.mountInfoPath));
    const std::lock_guard lock(mountsMutex_);
    // A reading begun before the volumes last changed answers its own caller only.
    if (edition == mountsEdition_) {
        mounts_ = read;
        mountsRead_ = now;
    }
    return read;
}

std::vector<MountEntry> SystemNamespace::mounts() const {
    // Copies the whole shared table for callers outside the class.
    return *table();
}

void SystemNamespace::volumesChanged() {
    const std::lock_guard lock(mountsMutex_);
    // Dropping the cache and bumping the edition under the same lock keeps a reading already in
    // flight from storing itself.
    mounts_.reset();
    ++mountsEdition_;
}

bool SystemNamespace::mayBlock(const ItemPath& item) {
    // Anything under the network node counts as possibly blocking without a lookup. Other items
    // are judged by passesMayBlockMount on the table, and an item without a path never blocks.
    if (!item.isDesktop() && item.item(0).kind == ItemKind::Network) return true;
    const auto path = pathOf(item);
    return path && passesMayBlockMount(*table(), *path);
}

std::optional<ShellItemInfo> SystemNamespace::itemInfo(const ItemPath& item, std::uint32_t mask) {
    // Folder and FileSystem are always requested on top of the caller's mask because the code
    // below needs them; info.attributes keeps only the caller's bits.
    const std::uint32_t bits = attributes(item, mask | sfgao::Folder | sfgao::FileSystem);
    if (bits == 0 && !item.isDesktop()) return std::nullopt;  // gone, or never there
    const bool folder = (bits & sfgao::Folder) != 0;
    ShellItemInfo info;
    info.relative = item.last();
    info.mask = mask;
    info.attributes = bits & mask;
    info.displayName = displayName(item);
    info.iconKey = iconKeyFor(item, folder, false);
    info.openIconKey = iconKeyFor(item, folder, true);
    // Only file-system items get a path; any other item returns the fields set so far, with
    // hasFileData false.
    const auto path = (bits & sfgao::FileSystem) ? pathOf(item) : std::nullopt;
    if (!path || isMayBlockMountPoint(*table(), *path)) return info;
    // Links are not followed, so size and mtime describe a symlink itself.
    const auto own = fileInfo(*path, FollowLinks::No);
    if (!own) return info;
    info.hasFileData = true;
    // Folders, including links to folders, report size 0; a link to a file reports the link's own
    // size.
    info.size = folder || own->type == EntryType::Directory ? 0 : own->size;
    info.mtime = own->mtime;
    if (folder) {
        info.typeName = item.level() == 2 ? ansi("ローカル ディスク") : ansi("ファイル フォルダー");
    } else {
        static const QMimeDatabase mimes;  // thread-safe
        // The type comes from the name's extension alone, so the file is never read. The
        // description is cut to 80 UTF-16 units, and again by cutBytes after conversion.
        const QString utf16 = QString::fromUtf8(toUtf8(item.item(item.level() - 1).name));
        info.typeName = cutBytes(
            fromQString(mimes.mimeTypeForFile(utf16, QMimeDatabase::MatchExtension).comment().left(80)), 160);
    }
    return info;
}

const MountEntry* SystemNamespace::volumeOf(const std::vector<MountEntry>& mounts,
                                            const ItemPath& item) const {
    // Only an item whose second element is a volume has one. The returned pointer points into the
    // given vector and is valid only while the caller holds that table.
    if (item.level() < 2 || item.item(1).kind != ItemKind::Volume) return nullptr;
    for (const MountEntry& m : mounts) {
        if (m.mountPoint == item.item(1).name) return &m;
    }
    return nullptr;
}

std::optional<std::string> SystemNamespace::pathOf(const ItemPath& item) {
    // The desktop root maps to its folder even though it has no elements.
    if (item.isDesktop()) return places_.desktopFolder;
    const ItemPath::Item& head = item.item(0);
    std::string path;
    int from = 1;
    switch (head.kind) {
        case ItemKind::DesktopEntry:
            // A desktop entry sits directly in the desktop folder; any further Entry elements go
            // below it.
            path = join(places_.desktopFolder, head.name);
            break;
        case ItemKind::Computer:
        case ItemKind::Network:
            // The computer or network node alone has no path; a volume's name is its mount point
            // and starts the path.
            if (item.level() < 2 || item.item(1).kind != ItemKind::Volume) return std::nullopt;
            path = item.item(1).name;
            from = 2;
            break;
        case ItemKind::Trash:
            if (item.level() < 2) return std::nullopt;
            // Trash items start at the trash's files folder, and from stays 1, so element 1 is the
            // first entry; the trash node alone has no path.
            path = join(places_.trashFolder, "files");
            break;
        default:
            return std::nullopt;
    }
    for (int k = from; k < item.level(); ++k) {
        // Any element past the head that is not a plain entry makes the whole item unmappable.
        // Example: Computer, Volume "/mnt/d", Entry "a", Entry "b" gives "/mnt/d/a/b".
        if (item.item(k).kind != ItemKind::Entry) return std::nullopt;
        path = join(path, item.item(k).name);
    }
    return path;
}

std::optional<ItemPath> SystemNamespace::parse(std::string_view cp932Path) {
    const std::string path = normalise(cp932Path);
    if (path.empty()) return std::nullopt;
    const Table table = this->table();
    // With no covering mount, there is no volume to hang the path on.
    const MountEntry* mount = mountOf(*table, path);
    if (mount == nullptr) return std::nullopt;
    // On a possibly blocking mount nothing is stat'ed, so the path need not exist, and the
    // single-file check is skipped.
    if (!passesMayBlockMount(*table, path)) {
        const auto own = fileInfo(path, FollowLinks::No);
        if (!own) return std::nullopt;
        // A mount of one file is no volume: the file lies in the folder it covers.
        if (own->type != EntryType::Directory && mount->mountPoint == path && path != "/") {
            mount = mountOf(*table, ExtractFileDir(path));
            if (mount == nullptr) return std::nullopt;
        }
    }
    // Parsed paths always go under the computer node, network mounts included.
    std::vector<ItemPath::Item> items{{ItemKind::Computer, {}}, {ItemKind::Volume, mount->mountPoint}};
    std::string_view rest =
        std::string_view(path).substr(mount->mountPoint == "/" ? 1 : mount->mountPoint.size());
    while (!rest.empty()) {
        if (rest[0] == '/') rest.remove_prefix(1);
        // find gives npos when no "/" is left, so min clamps the end to the last name.
        const std::size_t end = std::min(rest.find('/'), rest.size());
        // end is 0 only at a doubled slash, which adds no empty entry.
        if (end > 0) items.push_back({ItemKind::Entry, std::string(rest.substr(0, end))});
        rest.remove_prefix(end);
    }
    return ItemPath(std::move(items));
}

std::optional<ItemPath> SystemNamespace::specialFolder(int csidlValue) {
    switch (csidlValue) {
        case csidl::Desktop:
            // The desktop root is the empty item path.
            return ItemPath();
        case csidl::BitBucket:
            return ItemPath::single(ItemKind::Trash, {});
        case csidl::Drives:
            return ItemPath::single(ItemKind::Computer, {});
        case csidl::Network:
            return ItemPath::single(ItemKind::Network, {});
        case csidl::DesktopDirectory:
            // These two are parsed into volume paths, so they fail when no mount covers them.
            return parse(places_.desktopFolder);
        case csidl::Personal:
            return parse(places_.homeFolder);
        default:
            return std::nullopt;
    }
}

std::optional<std::vector<ItemPath>> SystemNamespace::children(const ItemPath& folder, unsigned flags) {
    if (folder.isDesktop()) {
        std::vector<ItemPath> out;
        // The three fixed nodes count as folders, so they appear only when folders are asked for,
        // and they come before the desktop folder's entries.
        if (flags & shcontf::Folders) {
            out.push_back(ItemPath::single(ItemKind::Computer, {}));
            out.push_back(ItemPath::single(ItemKind::Network, {}));
            out.push_back(ItemPath::single(ItemKind::Trash, {}));
        }
        // An unreadable desktop folder still leaves the fixed nodes rather than failing the
        // listing.
        if (auto entries = listEntries(places_.desktopFolder, ItemKind::DesktopEntry, flags)) {
            out.insert(out.end(), entries->begin(), entries->end());
        }
        return out;
    }
    if (folder.level() == 1 &&
        (folder.item(0).kind == ItemKind::Computer || folder.item(0).kind == ItemKind::Network)) {
        std::vector<ItemPath> out;
        // Volumes are folders, so a non-folder listing of these nodes is empty but not a failure.
        if ((flags & shcontf::Folders) == 0) return out;
        const bool network = folder.item(0).kind == ItemKind::Network;
        for (const MountEntry& m : *table()) {
            // The network node lists only network mounts; the computer node lists every mount,
            // network ones included.
            if (network && !m.network) continue;
            // A bind mount of one file is no volume. A mount that may not answer is not asked:
            // its node waits for its own listing.
            if (!m.mayBlock && !isFolderPath(m.mountPoint)) continue;
            out.push_back(ItemPath::single(ItemKind::Volume, m.mountPoint));
        }
        return out;
    }
    const auto path = pathOf(folder);
    if (!path) return std::nullopt;
    // Everything else, volumes included, lists the folder at its path; an item with no path gives
    // nullopt.
    return listEntries(*path, ItemKind::Entry, flags);
}

std::uint32_t SystemNamespace::attributes(const ItemPath& item, std::uint32_t mask) {
    using namespace sfgao;
    std::uint32_t bits = 0;
    if (item.isDesktop()) {
        // The root's bits are fixed, and its folder is never stat'ed.
        bits = Folder | FileSysAncestor | HasSubFolder | FileSystem;
    } else if (item.level() == 1 && item.item(0).kind == ItemKind::Computer) {
        bits = Folder | FileSysAncestor | HasSubFolder | HasPropSheet;
    } else if (item.level() == 1 && item.item(0).kind == ItemKind::Network) {
        bits = Folder | FileSysAncestor;
        // The table is consulted only when HasSubFolder is asked for; any network mount sets it.
        if (mask & HasSubFolder) {
            for (const MountEntry& m : *table()) {
                if (m.network) bits |= HasSubFolder;
            }
        }
    } else if (item.level() == 1 && item.item(0).kind == ItemKind::Trash) {
        // The trash node has no FileSystem bit, so as a selected item it is offered only Open.
        bits = Folder | DropTarget | HasPropSheet;
        if ((mask & HasSubFolder) && hasSubFolder(join(places_.trashFolder, "files"), true))
            bits |= HasSubFolder;
    } else if (item.level() == 2 && item.item(1).kind == ItemKind::Volume) {
        const Table table = this->table();
        const MountEntry* m = volumeOf(*table, item);
        // A volume name no longer in the table answers 0, the same as a vanished item.
        if (m == nullptr) return 0;
        bits = Folder | FileSysAncestor | FileSystem | CanLink | DropTarget | HasPropSheet;
        // A volume that may not answer is never listed here: it shows an expand button.
        if (passesMayBlockMount(*table, m->mountPoint) ||
            ((mask & HasSubFolder) && hasSubFolder(m->mountPoint, true)))
            bits |= HasSubFolder;
    } else {
        const auto path = pathOf(item);
        if (!path) return 0;
        const Table table = this->table();
        // The mount point of a mount that may not answer, reached through the folder it lies in.
        if (isMayBlockMountPoint(*table, *path))
            return (FileSystem | CanCopy | CanLink | HasPropSheet | Folder | DropTarget | FileSysAncestor |
                    HasSubFolder) &
                   mask;
        // Links are not followed, so a link reports its own mode; the folder test below follows
        // it.
        const auto own = fileInfo(*path, FollowLinks::No);
        if (!own) return 0;
        const bool inTrash = item.item(0).kind == ItemKind::Trash;
        bits = FileSystem | CanCopy | CanLink | HasPropSheet;
        const bool folder =
            own->type == EntryType::Directory || (own->type == EntryType::Symlink && isFolderPath(*path));
        if (own->type == EntryType::Symlink) bits |= Link;
        if (folder) bits |= Folder | DropTarget | FileSysAncestor;
        if (own->hidden) bits |= Hidden;
        if (!own->writable) bits |= ReadOnly;
        // The parent folder's permissions are read only when one of these bits is asked for. Trash
        // entries can be moved and deleted, but never renamed.
        if ((mask & (CanMove | CanDelete | CanRename)) && folderWritable(ExtractFileDir(*path))) {
            bits |= CanMove | CanDelete | (inTrash ? 0 : CanRename);
        }
        if (folder && (mask & HasSubFolder)) {
            // On a mount that may not answer every folder shows an expand button: its folders are
            // not read for one bit.
            if (passesMayBlockMount(*table, *path) || hasSubFolder(*path, true)) bits |= HasSubFolder;
        }
    }
    // Bits outside the mask are dropped even when computed, so callers see only what they asked
    // for.
    return bits & mask;
}

std::string SystemNamespace::displayName(const ItemPath& item) {
    if (item.isDesktop()) return ansi("デスクトップ");
    // The name comes from the last element, so a deep path shows only its final name.
    const ItemPath::Item& last = item.item(item.level() - 1);
    switch (last.kind) {
        case ItemKind::Computer:
            return ansi("コンピュータ");
        case ItemKind::Network:
            return ansi("ネットワーク");
        case ItemKind::Trash:
            return ansi("ごみ箱");
        case ItemKind::Volume: {
            const Table table = this->table();
            const MountEntry* m = volumeOf(*table, item);
            const std::string label = m != nullptr ? volumeLabel(*m) : std::string();
            // Example: mount "/mnt/d" with label "DATA" shows "DATA (/mnt/d)"; without a label, it
            // shows "/mnt/d".
            return label.empty() ? last.name : label + " (" + last.name + ")";
        }
        case ItemKind::DesktopEntry:
        case ItemKind::Entry:
            break;
    }
    return last.name;
}

std::optional<ItemPath> SystemNamespace::rename(const ItemPath& item, std::string_view cp932Name,
                                                int* error) {
    const auto fail = [&](int code) -> std::optional<ItemPath> {
        if (error != nullptr) *error = code;
        return std::nullopt;
    };
    // The desktop root and any item without CanRename fail with EPERM before anything changes;
    // CanRename needs a writable parent folder and an item outside the trash.
    if (item.level() == 0 || (attributes(item, sfgao::CanRename) & sfgao::CanRename) == 0) return fail(EPERM);
    const auto from = pathOf(item);
    if (!from) return fail(ENOENT);
    // On failure, setting the error code is left to FileOperation::rename.
    if (!FileOperation::rename(*from, cp932Name, error)) return std::nullopt;
    // The result is a one-element relative item of the same kind under the same parent, not a full
    // item path.
    return ItemPath::single(item.item(item.level() - 1).kind, cp932Name);
}

std::string SystemNamespace::iconKey(const ItemPath& item, bool open) {
    // The desktop is never taken as a folder here; iconKeyFor answers it before looking at the
    // flag.
    const bool folder = !item.isDesktop() && (attributes(item, sfgao::Folder) & sfgao::Folder) != 0;
    return iconKeyFor(item, folder, open);
}

std::string SystemNamespace::iconKeyFor(const ItemPath& item, bool folder, bool open) {
    if (item.isDesktop()) return "user-desktop";
    const ItemPath::Item& last = item.item(item.level() - 1);
    switch (last.kind) {
        case ItemKind::Computer:
            return "computer";
        case ItemKind::Network:
            return "network-workgroup";
        case ItemKind::Trash:
            return "user-trash";
        case ItemKind::Volume:
            // A mount reached through the network node gets the remote icon; the same mount under
            // the computer node gets the disk icon.
            return item.item(0).kind == ItemKind::Network ? "folder-remote" : "drive-harddisk";
        case ItemKind::DesktopEntry:
        case ItemKind::Entry:
            break;
    }
    if (folder) return open ? "folder-open" : "folder";
    static const QMimeDatabase mimes;
    // The "mime:" prefix sets a MIME type name apart from the fixed icon names above.
    return "mime:" +
           mimes.mimeTypeForFile(QString::fromUtf8(toUtf8(last.name)), QMimeDatabase::MatchExtension)
               .name()
               .toStdString();
}

std::vector<ContextVerb> SystemNamespace::contextVerbs(const ItemPath& folder,
                                                       const std::vector<ItemPath>& items,
                                                       unsigned cmfFlags) {
    // An empty selection offers no verbs, not even Open.
    if (items.empty()) return {};
    auto shell = bind(folder);
    if (!shell) return {};
    std::vector<ContextVerb> verbs{{verb::Open, ansi("開く(&O)"), true}};
    // Open is always first and the default; with DefaultOnly, no attributes are computed.
    if (cmfFlags & cmf::DefaultOnly) return verbs;
    const std::uint32_t bits = shell->attributesOf(items, sfgao::CapabilityMask | sfgao::FileSystem);
    // Items without FileSystem, such as the fixed nodes, keep only Open.
    if ((bits & sfgao::FileSystem) == 0) return verbs;
    if (bits & sfgao::CanMove) verbs.push_back({verb::Cut, ansi("切り取り(&T)"), false});
    if (bits & sfgao::CanCopy) verbs.push_back({verb::Copy, ansi("コピー(&C)"), false});
    if (bits & sfgao::CanLink) verbs.push_back({verb::CreateLink, ansi("リンクの作成(&S)"), false});
    if (bits & sfgao::CanDelete) verbs.push_back({verb::Delete, ansi("削除(&D)"), false});
    // Rename needs both the caller's flag and exactly one selected item.
    if ((cmfFlags & cmf::CanRename) && items.size() == 1 && (bits & sfgao::CanRename)) {
        verbs.push_back({verb::Rename, ansi("名前の変更(&M)"), false});
    }
    return verbs;
}

bool SystemNamespace::invokeVerb(const ItemPath& folder, const std::vector<ItemPath>& items, int code) {
    std::vector<std::string> paths;
    std::vector<ItemPath> absolute;
    for (const ItemPath& item : items) {
        // Items are relative to folder. An item without a path is left out of paths but kept in
        // absolute, so the two vectors can differ in length.
        absolute.push_back(folder.concat(item));
        if (auto path = pathOf(absolute.back())) paths.push_back(*path);
    }
    switch (code) {
        case verb::Open: {
            // With no paths at all, Open fails.
            bool ok = !paths.empty();
            for (const std::string& p : paths)
                ok = openWithRegisteredProgram(p).ok && ok;
            return ok;
        }
        case verb::Cut:
        case verb::Copy:
            if (paths.empty()) return false;
            // The clipboard gets both the items and their file paths; the code decides cut or
            // copy.
            putItemsOnClipboard(folder, items, paths, code == verb::Cut);
            return true;
        case verb::CreateLink: {
            const auto folderPath = pathOf(folder);
            // A link needs a target folder with a real path.
            if (paths.empty() || !folderPath) return false;
            const FileOpResult result = FileOperation().transfer(TransferKind::Link, paths, *folderPath);
            showResult(result);
            return result.ok();
        }
        case verb::Delete: {
            if (paths.empty()) return false;
            const std::string what =
                paths.size() == 1 ? "'" + displayName(absolute.front()) + "'"
                                  : ansi("これらの ") + std::to_string(paths.size()) + ansi(" 個の項目");
            MessageRequest request;
            request.kind = MessageKind::Confirmation;
            request.text = what + ansi(" をごみ箱に移しますか?");
            request.caption = ansi("削除の確認");
            request.buttons = {ModalResult::Yes, ModalResult::No};
            // Any answer but Yes cancels, returning false.
            if (messageBox(request) != ModalResult::Yes) return false;
            // Off the window thread: an entry of another volume may go to the user's trash by copy.
            const FileOpResult result =
                TransferRunner().run(TransferKind::Trash, paths, places_.trashFolder, {});
            // The result is shown first and then returned, so the caller does not report it again.
            showResult(result);
            return result.ok();
        }
        default:
            return false;
    }
}

}  // namespace sorvane::platform
