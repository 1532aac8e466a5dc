/*
 * Keeps an in-memory shell namespace: a map keyed by each item path's bytes, holding the path and
 * its Entry, with the desktop root added on construction. Items are added, changed, renamed and
 * removed under mutex_. Public methods lock it and call one another while holding it, so one
 * thread takes it more than once. Listings are counted per folder, folders in failing_ fail to
 * list, and invokeVerb records its calls. holdListings can stop listInfo before or after it reads
 * a folder, using holdMutex_ and a condition variable kept apart from mutex_.
 */
#include "platform/shell/fake_namespace.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace sorvane::platform {

FakeNamespace::FakeNamespace() {
    entries_[ItemPath().bytes()] = {ItemPath(),
                                    Entry{"Desktop", sfgao::Folder | sfgao::FileSysAncestor, std::nullopt}};
}

FakeNamespace::~FakeNamespace() {
    {
        // Every hold is cleared and waiters are woken first, so a listing blocked in listInfo can
        // finish before waitForListings.
        const std::lock_guard lock(holdMutex_);
        held_.clear();
    }
    holdReleased_.notify_all();
    waitForListings();
}

void FakeNamespace::holdListings(const ItemPath& folder, Hold hold) {
    const std::lock_guard lock(holdMutex_);
    // A folder has one hold at a time; a new one replaces the old.
    held_[folder.bytes()] = hold;
}

void FakeNamespace::releaseListings(const ItemPath& folder) {
    {
        const std::lock_guard lock(holdMutex_);
        held_.erase(folder.bytes());
    }
    holdReleased_.notify_all();
}

int FakeNamespace::heldListings() const {
    const std::lock_guard lock(holdMutex_);
    // waiting_ counts the listings blocked in waitAt right now.
    return waiting_;
}

void FakeNamespace::update(const ItemPath& item, const std::function<void(Entry&)>& change) {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find(item.bytes());
    // An unknown item throws. The change runs while mutex_ is held.
    if (it == entries_.end()) throw std::logic_error("fake namespace: no such item");
    change(it->second.second);
}

std::optional<ShellItemInfo> FakeNamespace::itemInfo(const ItemPath& item, std::uint32_t mask) {
    const std::lock_guard lock(mutex_);
    const Entry* entry = find(item);
    if (entry == nullptr) return std::nullopt;
    ShellItemInfo info;
    info.relative = item.last();
    info.mask = mask;
    info.attributes = attributes(item, mask);
    info.displayName = displayName(item);
    info.iconKey = iconKey(item, false);
    info.openIconKey = iconKey(item, true);
    // Only items with a file-system path report file data.
    if (entry->path) {
        info.hasFileData = true;
        info.size = entry->size;
        info.mtime = entry->mtime;
        info.typeName = entry->typeName;
    }
    return info;
}

std::optional<std::vector<ShellItemInfo>> FakeNamespace::listInfo(const ItemPath& folder, unsigned flags,
                                                                  std::uint32_t mask) {
    // Blocks only while the folder's hold is this stage. waiting_ rises for the time blocked, so
    // heldListings lets another thread see that a listing has reached the hold.
    const auto waitAt = [&](Hold hold) {
        std::unique_lock lock(holdMutex_);
        const auto heldHere = [&] {
            const auto it = held_.find(folder.bytes());
            return it != held_.end() && it->second == hold;
        };
        if (!heldHere()) return;
        ++waiting_;
        holdReleased_.wait(lock, [&] { return !heldHere(); });
        --waiting_;
    };
    waitAt(Hold::BeforeReading);
    std::optional<std::vector<ShellItemInfo>> listed;
    {
        const std::lock_guard lock(mutex_);
        listed = ShellNamespace::listInfo(folder, flags, mask);
    }
    waitAt(Hold::AfterReading);
    return listed;
}

ItemPath FakeNamespace::add(const ItemPath& item, Entry entry) {
    const std::lock_guard lock(mutex_);
    // The parent must exist, so every entry but the desktop hangs below another. An entry at the
    // same path is replaced.
    if (!item.isDesktop() && !contains(item.parent()))
        throw std::logic_error("fake namespace: parent missing");
    entries_[item.bytes()] = {item, std::move(entry)};
    return item;
}

ItemPath FakeNamespace::addFolder(const ItemPath& parent, const std::string& name, std::uint32_t extra) {
    const std::lock_guard lock(mutex_);
    const ItemKind kind = parent.isDesktop() ? ItemKind::DesktopEntry : ItemKind::Entry;
    const auto parentPath = pathOf(parent);
    Entry entry;
    entry.attributes = sfgao::Folder | sfgao::FileSystem | sfgao::FileSysAncestor | sfgao::CanRename |
                       sfgao::CanCopy | sfgao::CanMove | sfgao::CanDelete | sfgao::DropTarget | extra;
    // A child's path is its parent's path plus the name, and a parent without a path gives a child
    // without one. Example: "/tmp" and "a" give "/tmp/a"; "/" and "a" give "/a".
    if (parentPath) entry.path = (*parentPath == "/" ? "" : *parentPath) + "/" + name;
    return add(parent.concat(ItemPath::single(kind, name)), std::move(entry));
}

void FakeNamespace::remove(const ItemPath& item) {
    const std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Takes every entry whose path has `item` as its prefix. Removing the desktop changes
        // nothing.
        if (!item.isDesktop() && item.isPrefixOf(it->second.first)) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

int FakeNamespace::listings(const ItemPath& folder) const {
    const std::lock_guard lock(mutex_);
    const auto it = listings_.find(folder.bytes());
    return it == listings_.end() ? 0 : it->second;
}

const FakeNamespace::Entry* FakeNamespace::find(const ItemPath& item) const {
    const auto it = entries_.find(item.bytes());
    return it == entries_.end() ? nullptr : &it->second.second;
}

std::optional<std::vector<ItemPath>> FakeNamespace::children(const ItemPath& folder, unsigned flags) {
    const std::lock_guard lock(mutex_);
    // Counted before the failure check, so failed listings count too.
    ++listings_[folder.bytes()];
    if (find(folder) == nullptr || std::find(failing_.begin(), failing_.end(), folder) != failing_.end()) {
        return std::nullopt;
    }
    std::vector<ItemPath> out;
    for (const auto& [key, value] : entries_) {
        const auto& [path, entry] = value;
        // Only direct children are listed; the flags then pick folders, non-folders and hidden
        // items.
        if (path.level() != folder.level() + 1 || !folder.isPrefixOf(path)) continue;
        const bool isFolder = (entry.attributes & sfgao::Folder) != 0;
        if (isFolder ? (flags & shcontf::Folders) == 0 : (flags & shcontf::NonFolders) == 0) continue;
        if ((entry.attributes & sfgao::Hidden) && (flags & shcontf::IncludeHidden) == 0) continue;
        out.push_back(path.last());
    }
    // Listings come in no particular order: give them reversed, so sorting is never for free.
    std::reverse(out.begin(), out.end());
    return out;
}

std::uint32_t FakeNamespace::attributes(const ItemPath& item, std::uint32_t mask) {
    const std::lock_guard lock(mutex_);
    const Entry* entry = find(item);
    if (entry == nullptr) return 0;
    std::uint32_t bits = entry->attributes;
    // HasSubFolder is derived: it is set when any direct child is a folder, and it still has to
    // pass the mask.
    if (bits & sfgao::Folder) {
        for (const auto& [key, value] : entries_) {
            if (value.first.level() == item.level() + 1 && item.isPrefixOf(value.first) &&
                (value.second.attributes & sfgao::Folder)) {
                bits |= sfgao::HasSubFolder;
                break;
            }
        }
    }
    return bits & mask;
}

std::string FakeNamespace::displayName(const ItemPath& item) {
    const std::lock_guard lock(mutex_);
    const Entry* entry = find(item);
    if (entry == nullptr) return {};
    // An explicit display name wins. The desktop always gives its own, even when empty; other
    // items fall back to their last item's name.
    if (!entry->displayName.empty() || item.isDesktop()) return entry->displayName;
    return item.item(item.level() - 1).name;
}

std::optional<std::string> FakeNamespace::pathOf(const ItemPath& item) {
    const std::lock_guard lock(mutex_);
    // With a desktop directory set, the desktop reports that folder's path.
    if (item.isDesktop() && desktopDirectory_) return pathOf(*desktopDirectory_);
    const Entry* entry = find(item);
    return entry == nullptr ? std::nullopt : entry->path;
}

std::optional<ItemPath> FakeNamespace::parse(std::string_view cp932Path) {
    const std::lock_guard lock(mutex_);
    for (const auto& [key, value] : entries_) {
        // The first entry in map order with that exact path wins; the desktop is never returned.
        if (!value.first.isDesktop() && value.second.path == cp932Path) return value.first;
    }
    return std::nullopt;
}

std::optional<ItemPath> FakeNamespace::specialFolder(int csidlValue) {
    const std::lock_guard lock(mutex_);
    switch (csidlValue) {
        case csidl::Desktop:
            return ItemPath();
        case csidl::DesktopDirectory:
            return desktopDirectory_;
        case csidl::BitBucket:
            return ItemPath::single(ItemKind::Trash, {});
        case csidl::Drives:
            return ItemPath::single(ItemKind::Computer, {});
        case csidl::Network:
            return ItemPath::single(ItemKind::Network, {});
        default:
            return std::nullopt;
    }
}

std::optional<ItemPath> FakeNamespace::rename(const ItemPath& item, std::string_view cp932Name, int* error) {
    const std::lock_guard lock(mutex_);
    const auto fail = [&](int code) -> std::optional<ItemPath> {
        if (error != nullptr) *error = code;
        return std::nullopt;
    };
    const Entry* entry = find(item);
    // EPERM for an unknown or unrenamable item, EINVAL for an empty name or one holding "/",
    // EEXIST when the new path is taken. The last item's kind is kept.
    if (entry == nullptr || (entry->attributes & sfgao::CanRename) == 0) return fail(EPERM);
    if (cp932Name.empty() || cp932Name.find('/') != std::string_view::npos) return fail(EINVAL);
    const ItemPath renamed =
        item.parent().concat(ItemPath::single(item.item(item.level() - 1).kind, cp932Name));
    // Renaming to the same name changes nothing.
    if (renamed == item) return renamed.last();
    if (contains(renamed)) return fail(EEXIST);
    std::vector<std::pair<ItemPath, Entry>> moved;
    // Matching entries are collected and erased, then put back under their new keys after the
    // loop, since each key changes with the path.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (item.isPrefixOf(it->second.first)) {
            ItemPath now = renamed.concat(ItemPath(std::vector<ItemPath::Item>(
                it->second.first.items().begin() + item.level(), it->second.first.items().end())));
            Entry e = it->second.second;
            // The old last path component is swapped for the new name, and the rest of each path
            // is kept. Example: "/d/old" renamed to "new" turns "/d/old/x" into "/d/new/x".
            if (e.path && entry->path) {
                const std::string oldPath = *entry->path;
                const std::string newPath =
                    oldPath.substr(0, oldPath.rfind('/') + 1) + std::string(cp932Name);
                e.path = newPath + e.path->substr(oldPath.size());
            }
            moved.emplace_back(std::move(now), std::move(e));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [path, e] : moved)
        entries_[path.bytes()] = {path, std::move(e)};
    return renamed.last();
}

std::string FakeNamespace::iconKey(const ItemPath& item, bool open) {
    const std::lock_guard lock(mutex_);
    if (attributes(item, sfgao::Folder) & sfgao::Folder) return open ? "folder-open" : "folder";
    return "mime:text/plain";
}

std::vector<ContextVerb> FakeNamespace::contextVerbs(const ItemPath& folder,
                                                     const std::vector<ItemPath>& items, unsigned cmfFlags) {
    const std::lock_guard lock(mutex_);
    if (items.empty()) return {};
    // The attributes of all items are ANDed, so a verb is offered only when every item allows it.
    // Open is always first.
    std::uint32_t bits = ~0u;
    for (const ItemPath& item : items)
        bits &= attributes(folder.concat(item), ~0u);
    std::vector<ContextVerb> verbs{{verb::Open, "Open", true}};
    if (bits & sfgao::CanMove) verbs.push_back({verb::Cut, "Cut", false});
    if (bits & sfgao::CanDelete) verbs.push_back({verb::Delete, "Delete", false});
    if ((cmfFlags & cmf::CanRename) && (bits & sfgao::CanRename))
        verbs.push_back({verb::Rename, "Rename", false});
    return verbs;
}

bool FakeNamespace::invokeVerb(const ItemPath& folder, const std::vector<ItemPath>& items, int code) {
    const std::lock_guard lock(mutex_);
    // Every call is recorded. Only Delete changes entries, and the result is always true.
    invocations_.push_back({folder, items, code});
    if (code == verb::Delete) {
        for (const ItemPath& item : items)
            remove(folder.concat(item));
    }
    return true;
}

}  // namespace sorvane::platform
