/*
 * Holds what every shell namespace shares: the name order used to sort folder children,
 * worker-thread listings built on the virtual questions, folder binding and path comparison, and
 * the process-wide namespace with its test override. ShellFolder joins its own path to each
 * relative one and forwards the question. Worker listings are counted under a mutex, so the
 * destructor can wait for the count to reach zero before the state goes.
 */
#include "platform/shell/shell_namespace.h"

#include <algorithm>

#include "platform/core/cp932.h"
#include "platform/shell/system_namespace.h"

namespace sorvane::platform {

namespace {

ShellNamespace* g_override = nullptr;

// Rank 4 is where folders-before-files applies; a kind outside the switch gets 5 and sorts last.
int kindRank(ItemKind kind) noexcept {
    switch (kind) {
        case ItemKind::Computer:
            return 0;
        case ItemKind::Network:
            return 1;
        case ItemKind::Trash:
            return 2;
        case ItemKind::Volume:
            return 3;
        case ItemKind::DesktopEntry:
        case ItemKind::Entry:
            return 4;
    }
    return 5;
}

char asciiLower(char c) noexcept {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

}  // namespace

int compareDisplayNames(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Runs of digits by value: skip leading zeros, then the longer run is the larger.
            std::size_t ei = i;
            std::size_t ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            std::size_t si = i;
            std::size_t sj = j;
            // At least one digit is kept, so "000" counts as "0". E.g. "a02" against "a10": the
            // runs are "2" and "10", the shorter is smaller, so -1.
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // A double-byte character is compared as its two bytes.
        const bool leadA = isLeadByte(static_cast<unsigned char>(a[i]));
        const bool leadB = isLeadByte(static_cast<unsigned char>(b[j]));
        const auto ca = static_cast<unsigned char>(leadA ? a[i] : asciiLower(a[i]));
        const auto cb = static_cast<unsigned char>(leadB ? b[j] : asciiLower(b[j]));
        if (ca != cb) return ca < cb ? -1 : 1;
        // A lead byte at the very end has no trail byte, so only the lead byte is compared;
        // otherwise the trail byte is compared unfolded and skipped, so it is never taken for a
        // letter or a digit.
        if (leadA && leadB && i + 1 < a.size() && j + 1 < b.size()) {
            const auto ta = static_cast<unsigned char>(a[i + 1]);
            const auto tb = static_cast<unsigned char>(b[j + 1]);
            if (ta != tb) return ta < tb ? -1 : 1;
            ++i;
            ++j;
        }
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

ShellNamespace::~ShellNamespace() {
    // Blocks until every beginListing has been matched by endListing.
    waitForListings();
}

void ShellNamespace::beginListing() {
    const std::lock_guard lock(listingMutex_);
    ++listings_;
}

void ShellNamespace::endListing() {
    const std::lock_guard lock(listingMutex_);
    if (--listings_ == 0) listingsDone_.notify_all();
}

int ShellNamespace::listingsRunning() const {
    const std::lock_guard lock(listingMutex_);
    return listings_;
}

void ShellNamespace::waitForListings() {
    std::unique_lock lock(listingMutex_);
    listingsDone_.wait(lock, [this] { return listings_ == 0; });
}

std::optional<ShellItemInfo> ShellNamespace::itemInfo(const ItemPath& item, std::uint32_t mask) {
    ShellItemInfo info;
    // listInfo resets relative to the child as listed. This base version fills no file data
    // (hasFileData, size, mtime and typeName keep their defaults) and never returns nothing.
    info.relative = item.last();
    info.mask = mask;
    info.attributes = attributes(item, mask);
    info.displayName = displayName(item);
    info.iconKey = iconKey(item, false);
    info.openIconKey = iconKey(item, true);
    return info;
}

std::optional<std::vector<ShellItemInfo>> ShellNamespace::listInfo(const ItemPath& folder, unsigned flags,
                                                                   std::uint32_t mask) {
    const auto listed = children(folder, flags);
    if (!listed) return std::nullopt;
    std::vector<ShellItemInfo> out;
    out.reserve(listed->size());
    // With FastItems only displayName is asked per child; mask is ignored and no attributes or
    // icons are looked up.
    if (flags & shcontf::FastItems) {
        for (const ItemPath& child : *listed) {
            ShellItemInfo info;
            info.relative = child;
            info.displayName = displayName(folder.concat(child));
            out.push_back(std::move(info));
        }
        return out;
    }
    for (const ItemPath& child : *listed) {
        // A child for which itemInfo returns nothing is left out; relative is set to the child as
        // listed, whatever itemInfo put there.
        if (auto info = itemInfo(folder.concat(child), mask)) {
            info->relative = child;
            out.push_back(std::move(*info));
        }
    }
    return out;
}

int compareChildItems(const ItemPath::Item& a, bool folderA, const ItemPath::Item& b, bool folderB) {
    if (a == b) return 0;
    const int ra = kindRank(a.kind);
    const int rb = kindRank(b.kind);
    if (ra != rb) return ra < rb ? -1 : 1;
    // Folders come first only among entries (rank 4); items of the other ranks go straight to
    // their names.
    if (ra == 4 && folderA != folderB) return folderA ? -1 : 1;
    if (const int c = compareDisplayNames(a.name, b.name); c != 0) return c;
    // Names that differ only in case or leading zeros still need one order.
    if (const int c = a.name.compare(b.name); c != 0) return c < 0 ? -1 : 1;
    return a.kind < b.kind ? -1 : 1;
}

int compareItemInfos(const ShellItemInfo& a, const ShellItemInfo& b, int column) {
    const bool folderA = (a.attributes & sfgao::Folder) != 0;
    const bool folderB = (b.attributes & sfgao::Folder) != 0;
    const ItemPath::Item none;
    // The desktop path has no item 0, so a default item is compared instead.
    const ItemPath::Item& ia = a.relative.isDesktop() ? none : a.relative.item(0);
    const ItemPath::Item& ib = b.relative.isDesktop() ? none : b.relative.item(0);
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    int c = 0;
    switch (column) {
        case 1:
            // Folders (which show no size) first, then by size.
            c = folderA != folderB ? (folderA ? -1 : 1) : sign(a.size, b.size);
            break;
        case 2:
            c = folderA != folderB ? (folderA ? -1 : 1) : compareDisplayNames(a.typeName, b.typeName);
            break;
        case 3:
            // Modified ignores the folder flag: older items sort first, by seconds, then by
            // nanoseconds.
            c = sign(a.mtime, b.mtime);
            if (c == 0) c = sign(a.mtimeNs, b.mtimeNs);
            break;
        case 4: {
            const std::uint32_t shown = sfgao::ReadOnly | sfgao::Hidden;
            // Only the read-only and hidden bits count, as one number: no bits (0) < read-only
            // (0x40000) < hidden (0x80000).
            c = sign(a.attributes & shown, b.attributes & shown);
            break;
        }
        default:
            break;
    }
    // Any tie, and every unknown column, falls back to the name order.
    return c != 0 ? c : compareChildItems(ia, folderA, ib, folderB);
}

std::optional<ShellFolder> ShellNamespace::bind(const ItemPath& folder) {
    // The desktop always binds; any other path needs the Folder attribute.
    if (!folder.isDesktop() && (attributes(folder, sfgao::Folder) & sfgao::Folder) == 0) return std::nullopt;
    return ShellFolder(*this, folder);
}

int ShellNamespace::compare(const ItemPath& a, const ItemPath& b) {
    const int common = std::min(a.level(), b.level());
    for (int k = 0; k < common; ++k) {
        if (a.item(k) == b.item(k)) continue;
        // The first item where the paths differ decides, compared as siblings under the folder of
        // their common prefix.
        return compareSiblings(a.prefix(k), a.item(k), b.item(k));
    }
    // All shared items are equal: the shorter path is the ancestor and sorts first.
    return a.level() == b.level() ? 0 : (a.level() < b.level() ? -1 : 1);
}

int ShellNamespace::compareSiblings(const ItemPath& folder, const ItemPath::Item& a,
                                    const ItemPath::Item& b) {
    if (a == b) return 0;
    const auto isFolder = [&](const ItemPath::Item& item) {
        if (kindRank(item.kind) != 4) return false;
        return (attributes(folder.concat(ItemPath({item})), sfgao::Folder) & sfgao::Folder) != 0;
    };
    // When the ranks differ the rank alone decides, so no attributes are asked; only same-rank
    // entries look up whether they are folders.
    if (kindRank(a.kind) != kindRank(b.kind)) return compareChildItems(a, false, b, false);
    return compareChildItems(a, isFolder(a), b, isFolder(b));
}

std::optional<std::vector<ItemPath>> ShellFolder::enumObjects(unsigned flags) const {
    return space_->children(folder_, flags);
}

int ShellFolder::compareIds(const ItemPath& a, const ItemPath& b) const {
    return space_->compare(folder_.concat(a), folder_.concat(b));
}

std::uint32_t ShellFolder::attributesOf(const std::vector<ItemPath>& items, std::uint32_t mask) const {
    if (items.empty()) return 0;
    // Starts with every bit of mask and keeps only those each item has: CanCopy|CanRename with one
    // item lacking CanRename gives CanCopy.
    std::uint32_t result = mask;
    for (const ItemPath& item : items)
        result &= space_->attributes(folder_.concat(item), mask);
    return result;
}

std::string ShellFolder::displayNameOf(const ItemPath& item) const {
    return space_->displayName(folder_.concat(item));
}

std::optional<ItemPath> ShellFolder::setNameOf(const ItemPath& item, std::string_view cp932Name,
                                               int* error) const {
    return space_->rename(folder_.concat(item), cp932Name, error);
}

std::optional<ShellFolder> ShellFolder::bindToObject(const ItemPath& item) const {
    return space_->bind(folder_.concat(item));
}

ShellNamespace& shellNamespace() {
    if (g_override != nullptr) return *g_override;
    // Never destroyed: a listing of a share that does not answer may outlive the program's end.
    static SystemNamespace* system = new SystemNamespace;
    return *system;
}

ScopedShellNamespace::ScopedShellNamespace(ShellNamespace& replacement) : previous_(g_override) {
    // Overrides nest: each restores the one it replaced, so they must end in reverse order of
    // creation.
    g_override = &replacement;
}

ScopedShellNamespace::~ScopedShellNamespace() {
    g_override = previous_;
}

}  // namespace sorvane::platform
