// The mount table parser on arbitrary bytes (a /proc/self/mountinfo text). Invariants:
//  - every volume has a mount point that is a full path and a file system type that is no
//    pseudo file system; network mounts are marked as such, and every network mount may block;
//  - the list is sorted by mount point and names each mount point once;
//  - the volume of a path is the one with the longest mount point that contains it, and a path
//    on a mount that may block passes through one.

#include "platform/shell/mount_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace sp = sorvane::platform;

namespace {

bool contains(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") return !path.empty() && path[0] == '/';
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<sp::MountEntry> mounts = sp::parseMountInfo(text);
    for (std::size_t i = 0; i < mounts.size(); ++i) {
        const sp::MountEntry& m = mounts[i];
        FUZZ_CHECK(!m.mountPoint.empty() && m.mountPoint[0] == '/');
        FUZZ_CHECK(!sp::isPseudoFileSystem(m.fsType));
        FUZZ_CHECK(m.network == sp::isNetworkFileSystem(m.fsType));
        FUZZ_CHECK(m.mayBlock == sp::mayBlockFileSystem(m.fsType) && (!m.network || m.mayBlock));
        if (i > 0) FUZZ_CHECK(mounts[i - 1].mountPoint < m.mountPoint);
    }
    for (const sp::MountEntry& m : mounts) {
        const std::string path = m.mountPoint == "/" ? std::string("/x") : m.mountPoint + "/x";
        const sp::MountEntry* found = sp::mountOf(mounts, path);
        FUZZ_CHECK(found != nullptr && contains(found->mountPoint, path));
        FUZZ_CHECK(found->mountPoint.size() >= m.mountPoint.size());
        FUZZ_CHECK(!m.mayBlock || sp::passesMayBlockMount(mounts, path));
    }
    return 0;
}
