#include "platform/shell/shell_namespace.h"

#include <algorithm>

#include "platform/core/cp932.h"
#include "platform/shell/system_namespace.h"

namespace sorvane::platform {

namespace {

ShellNamespace* g_override = nullptr;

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
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::optional<ShellFolder> ShellNamespace::bind(const ItemPath& folder) {
    if (!folder.isDesktop() && (attributes(folder, sfgao::Folder) & sfgao::Folder) == 0) return std::nullopt;
    return ShellFolder(*this, folder);
}

int ShellNamespace::compare(const ItemPath& a, const ItemPath& b) {
    const int common = std::min(a.level(), b.level());
    for (int k = 0; k < common; ++k) {
        if (a.item(k) == b.item(k)) continue;
        return compareSiblings(a.prefix(k), a.item(k), b.item(k));
    }
    return a.level() == b.level() ? 0 : (a.level() < b.level() ? -1 : 1);
}

int ShellNamespace::compareSiblings(const ItemPath& folder, const ItemPath::Item& a,
                                    const ItemPath::Item& b) {
    if (a == b) return 0;
    const int ra = kindRank(a.kind);
    const int rb = kindRank(b.kind);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 4) {
        const bool folderA = (attributes(folder.concat(ItemPath({a})), sfgao::Folder) & sfgao::Folder) != 0;
        const bool folderB = (attributes(folder.concat(ItemPath({b})), sfgao::Folder) & sfgao::Folder) != 0;
        if (folderA != folderB) return folderA ? -1 : 1;
    }
    if (const int c = compareDisplayNames(a.name, b.name); c != 0) return c;
    // Names that differ only in case or leading zeros still need one order.
    if (const int c = a.name.compare(b.name); c != 0) return c < 0 ? -1 : 1;
    return a.kind < b.kind ? -1 : 1;
}

std::optional<std::vector<ItemPath>> ShellFolder::enumObjects(unsigned flags) const {
    return space_->children(folder_, flags);
}

int ShellFolder::compareIds(const ItemPath& a, const ItemPath& b) const {
    return space_->compare(folder_.concat(a), folder_.concat(b));
}

std::uint32_t ShellFolder::attributesOf(const std::vector<ItemPath>& items, std::uint32_t mask) const {
    if (items.empty()) return 0;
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
    static SystemNamespace system;
    return system;
}

ScopedShellNamespace::ScopedShellNamespace(ShellNamespace& replacement) : previous_(g_override) {
    g_override = &replacement;
}

ScopedShellNamespace::~ScopedShellNamespace() {
    g_override = previous_;
}

}  // namespace sorvane::platform
