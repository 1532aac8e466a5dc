// The byte form of an item-ID list array, apart from the clipboard so that readers without a
// display can use it.
#include <cstdint>

#include "platform/shell/shell_clipboard.h"

namespace sorvane::platform {

namespace {

void putU32(std::string& out, std::uint32_t value) {
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

std::uint32_t getU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
    return value;
}

}  // namespace

// The layout is a 32-bit little-endian item count, then count+1 offsets from the buffer's start
// (the folder first, then each item), then the lists back to back. With one item the header is 4 +
// 2·4 = 12 bytes, so the folder starts at 12 and the item at 12 plus the folder's byte size.
std::string encodeIdListArray(const IdListArray& array) {
    std::vector<std::string> lists{array.folder.bytes()};
    for (const ItemPath& item : array.items)
        lists.push_back(item.bytes());
    std::string out;
    putU32(out, static_cast<std::uint32_t>(array.items.size()));
    std::size_t offset = 4 + 4 * lists.size();
    for (const std::string& list : lists) {
        putU32(out, static_cast<std::uint32_t>(offset));
        offset += list.size();
    }
    for (const std::string& list : lists)
        out += list;
    return out;
}

std::optional<IdListArray> decodeIdListArray(std::string_view bytes) {
    if (bytes.size() < 8) return std::nullopt;
    const std::uint32_t count = getU32(bytes, 0);
    // Makes sure every offset slot lies inside the buffer: count+1 offsets need 4·(count+1) bytes
    // after the count, that is count ≤ (size − 8) / 4.
    if (count > (bytes.size() - 8) / 4) return std::nullopt;
    IdListArray array;
    for (std::uint32_t k = 0; k <= count; ++k) {
        const std::uint32_t offset = getU32(bytes, 4 + 4 * static_cast<std::size_t>(k));
        if (offset >= bytes.size()) return std::nullopt;
        auto list = ItemPath::fromBytes(bytes.substr(offset));
        if (!list) return std::nullopt;
        if (k == 0) {
            array.folder = std::move(*list);
        } else {
            array.items.push_back(std::move(*list));
        }
    }
    return array;
}

}  // namespace sorvane::platform
