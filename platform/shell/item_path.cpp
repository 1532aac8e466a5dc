/*
 * Reads and writes the byte form of item paths and builds sub-paths by copying slices of the item
 * vector. fromBytes walks the counts item by item until a zero count and rejects a short,
 * undersized, overrunning or unknown-kind item. bytes() writes the same layout, and byteSize()
 * predicts its length so the output is reserved once. The slicing helpers are plain vector copies
 * that give the desktop when nothing is left.
 */
#include "platform/shell/item_path.h"

#include <algorithm>
#include <stdexcept>

namespace sorvane::platform {

namespace {

// Only the six ItemKind letters are accepted; any other byte makes fromBytes fail rather than
// produce an unnamed enum value.
bool knownKind(unsigned char byte) noexcept {
    switch (static_cast<ItemKind>(byte)) {
        case ItemKind::Computer:
        case ItemKind::Volume:
        case ItemKind::Trash:
        case ItemKind::Network:
        case ItemKind::DesktopEntry:
        case ItemKind::Entry:
            return true;
    }
    return false;
}

}  // namespace

ItemPath ItemPath::single(ItemKind kind, std::string_view name) {
    return ItemPath({Item{kind, std::string(name)}});
}

std::optional<ItemPath> ItemPath::fromBytes(std::string_view bytes) {
    std::vector<Item> items;
    std::size_t at = 0;
    for (;;) {
        // This also catches a missing terminator, since at least the two count bytes must remain.
        if (bytes.size() - at < 2) return std::nullopt;
        const std::size_t count = static_cast<unsigned char>(bytes[at]) |
                                  (static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
        if (count == 0) break;
        // A count covers its own two bytes and the kind byte, so 3 is an item with an empty name;
        // count 8 with kind 'E' carries a 5-byte name.
        if (count < 3 || count > bytes.size() - at) return std::nullopt;
        const auto kind = static_cast<unsigned char>(bytes[at + 2]);
        if (!knownKind(kind)) return std::nullopt;
        items.push_back(Item{static_cast<ItemKind>(kind), std::string(bytes.substr(at + 3, count - 3))});
        at += count;
    }
    return ItemPath(std::move(items));
}

std::string ItemPath::bytes() const {
    std::string out;
    out.reserve(byteSize());
    for (const Item& it : items_) {
        // A name over kMaxItemName would not fit the 16-bit count (name + 3), so the whole
        // conversion throws instead of writing a wrapped count.
        if (it.name.size() > kMaxItemName) throw std::length_error("item name too long for an item-ID");
        const std::size_t count = it.name.size() + 3;
        out.push_back(static_cast<char>(count & 0xFF));
        out.push_back(static_cast<char>(count >> 8));
        out.push_back(static_cast<char>(it.kind));
        out += it.name;
    }
    out.append(2, '\0');
    return out;
}

std::size_t ItemPath::byteSize() const noexcept {
    std::size_t size = 2;
    for (const Item& it : items_)
        size += it.name.size() + 3;
    return size;
}

std::size_t ItemPath::itemSize(int index) const noexcept {
    if (index < 0 || index >= level()) return 0;
    return items_[static_cast<std::size_t>(index)].name.size() + 3;
}

ItemPath ItemPath::first() const {
    return prefix(1);
}

ItemPath ItemPath::rest() const {
    if (items_.empty()) return {};
    return ItemPath(std::vector<Item>(items_.begin() + 1, items_.end()));
}

ItemPath ItemPath::last() const {
    if (items_.empty()) return {};
    return ItemPath({items_.back()});
}

ItemPath ItemPath::parent() const {
    // On the desktop level() − 1 is −1, which prefix treats as zero, so the result is the desktop.
    return prefix(level() - 1);
}

ItemPath ItemPath::prefix(int count) const {
    if (count <= 0) return {};
    const auto n = std::min(items_.size(), static_cast<std::size_t>(count));
    return ItemPath(std::vector<Item>(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(n)));
}

ItemPath ItemPath::concat(const ItemPath& tail) const {
    std::vector<Item> items = items_;
    items.insert(items.end(), tail.items_.begin(), tail.items_.end());
    return ItemPath(std::move(items));
}

bool ItemPath::isPrefixOf(const ItemPath& other) const noexcept {
    return items_.size() <= other.items_.size() &&
           std::equal(items_.begin(), items_.end(), other.items_.begin());
}

}  // namespace sorvane::platform
