#pragma once
// Shell items on the clipboard and in drags: the formats the folder controls register, the byte
// form of an item-ID list array (a 32-bit count, count + 1 offsets, the folder's list, then one
// relative list per item), and the file URLs and cut markers other file managers read.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/item_path.h"

class QMimeData;

namespace sorvane::platform {

// MIME names of the registered shell formats, each standing for the registered name given.
QString shellIdListFormat();          // "Shell IDList Array"
QString shellIdListOffsetFormat();    // "Shell Object Offsets"
QString fileNameMapFormat();          // "FileNameMap"
QString fileNameMapWFormat();         // "FileNameMapW"
QString performedDropEffectFormat();  // "Performed DropEffect"
// The MIME name under which a registered clipboard format name travels.
QString registeredFormat(const char* registeredName);

struct IdListArray {
    ItemPath folder;
    std::vector<ItemPath> items;  // relative to folder
    bool operator==(const IdListArray&) const = default;
};
std::string encodeIdListArray(const IdListArray& array);
// Nothing when the bytes are cut short, an offset points outside them or a list is malformed.
std::optional<IdListArray> decodeIdListArray(std::string_view bytes);

// Bytes of a name or path as they are on the disk, percent-encoded as in URLs ("/" kept): what
// file URLs and trash info files carry, so a name that is no valid UTF-8 arrives byte for byte.
std::string percentEncodedBytes(std::string_view diskBytes);
// The `file:` URL of a full path (code page 932), by the bytes of the path on the disk.
QByteArray encodedFileUrl(const std::string& cp932Path);

// The data of items of one folder: the item-ID list array, file URLs of `paths` (code page 932)
// and, for a cut, the markers of the common file managers.
QMimeData* shellItemsMimeData(const ItemPath& folder, const std::vector<ItemPath>& items,
                              const std::vector<std::string>& paths, bool cut);
void putItemsOnClipboard(const ItemPath& folder, const std::vector<ItemPath>& items,
                         const std::vector<std::string>& paths, bool cut);

}  // namespace sorvane::platform
