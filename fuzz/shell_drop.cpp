// What other programs hand the folder controls: the first byte picks the reader, the rest is its
// input.
//  0: an item-ID list array (drags and the clipboard): what is read is written back to the same
//     bytes' meaning (read, write, read again gives the same array);
//  1: a mount table: every volume has an absolute mount point, no pseudo file system, one entry
//     a mount point, in order;
//  2: a URI list: every path taken is absolute.

#include <QByteArray>
#include <QMimeData>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/editctl/file_drops.h"
#include "platform/shell/mount_table.h"
#include "platform/shell/shell_clipboard.h"

namespace sp = sorvane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const auto array = sp::decodeIdListArray(input);
            if (!array) return 0;
            const auto again = sp::decodeIdListArray(sp::encodeIdListArray(*array));
            FUZZ_CHECK(again.has_value() && *again == *array);
            break;
        }
        case 1: {
            const auto mounts = sp::parseMountInfo(input);
            for (std::size_t k = 0; k < mounts.size(); ++k) {
                FUZZ_CHECK(!mounts[k].mountPoint.empty() && mounts[k].mountPoint[0] == '/');
                FUZZ_CHECK(!sp::isPseudoFileSystem(mounts[k].fsType));
                if (k > 0) FUZZ_CHECK(mounts[k - 1].mountPoint < mounts[k].mountPoint);
            }
            break;
        }
        default: {
            QMimeData mime;
            mime.setData(QStringLiteral("text/uri-list"),
                         QByteArray(input.data(), static_cast<qsizetype>(input.size())));
            for (const std::string& path : sp::droppedFiles(&mime))
                FUZZ_CHECK(!path.empty() && path[0] == '/');
            break;
        }
    }
    return 0;
}
