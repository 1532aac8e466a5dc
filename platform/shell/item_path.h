#pragma once
// A path through the shell namespace from the desktop root: the computer, a volume, the trash,
// the network, an entry of the desktop folder, and file-system entries below them. It stands for
// the item-ID lists of the folder controls and has their byte form: each item a 16-bit
// little-endian count (the count itself included) followed by a kind byte and the item's name,
// the whole ended by a count of zero. The empty path (only the terminator) is the desktop.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

enum class ItemKind : unsigned char {
    Computer = 'C',      // the computer: its children are the mounted volumes
    Volume = 'V',        // a mounted volume, named by its mount point
    Trash = 'T',         // the trash
    Network = 'N',       // the network: its children are the network mounts
    DesktopEntry = 'D',  // an entry of the desktop folder, named by its file name
    Entry = 'E'          // a file-system entry below a volume or a folder, named by its file name
};

class ItemPath final {
public:
    struct Item {
        ItemKind kind = ItemKind::Entry;
        std::string name;  // code page 932
        bool operator==(const Item&) const = default;
    };

    ItemPath() = default;  // the desktop
    explicit ItemPath(std::vector<Item> items) : items_(std::move(items)) {}
    static ItemPath single(ItemKind kind, std::string_view name);

    // Reads the byte form; nothing when a count runs past the end, is below 3, names no known
    // kind, or the terminator is missing. Bytes after the terminator are ignored.
    static std::optional<ItemPath> fromBytes(std::string_view bytes);
    std::string bytes() const;
    // Size of the byte form, terminator included (2 for the desktop).
    std::size_t byteSize() const noexcept;
    // Size of item `index` in the byte form (count included); 0 outside the path.
    std::size_t itemSize(int index) const noexcept;

    int level() const noexcept { return static_cast<int>(items_.size()); }
    bool isDesktop() const noexcept { return items_.empty(); }
    const Item& item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    const std::vector<Item>& items() const noexcept { return items_; }

    // The first item alone, everything after it, the last item alone, everything before it; the
    // first `count` items. Each gives the desktop (empty) when there is nothing to give.
    ItemPath first() const;
    ItemPath rest() const;
    ItemPath last() const;
    ItemPath parent() const;
    ItemPath prefix(int count) const;
    ItemPath concat(const ItemPath& tail) const;
    // True when `other` begins with every item of this path.
    bool isPrefixOf(const ItemPath& other) const noexcept;

    bool operator==(const ItemPath&) const = default;

private:
    std::vector<Item> items_;
};

// Largest name an item can carry in the 16-bit count.
inline constexpr std::size_t kMaxItemName = 0xFFFF - 3;

}  // namespace sorvane::platform
