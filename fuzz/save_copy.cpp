// The copy an in-place save keeps, read from arbitrary bytes, and the judgement of a file against
// the contents it holds. The input is the file's content, a zero byte, then the copy; when the
// copy has no header of ours, its own zero-separated parts stand for the old and the new content.
// Invariants:
//  - a header read from a copy names a full path, and a copy of the current version holds exactly
//    the contents its header counts; the header made from what was read is read back the same;
//  - the judgement agrees with its definition tried cut by cut (for short contents): the file
//    holds the new content whole, or for some k the first k new bytes and then the old bytes from
//    k on, as long as the longer of the old content and k.

#include "platform/fs/save_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"

namespace fs = sorvane::platform::fsdetail;

namespace {

fs::SavedContent byDefinition(std::string_view current, std::string_view oldBytes, std::string_view newBytes) {
    if (current == newBytes) return fs::SavedContent::New;
    for (std::size_t k = 0; k <= newBytes.size(); ++k) {
        std::string left(newBytes.substr(0, k));
        if (k < oldBytes.size()) left += oldBytes.substr(k);
        if (left == current) return fs::SavedContent::CutShort;
    }
    return fs::SavedContent::Other;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view current = fuzz_support::takePart(rest);
    const std::string_view copy = rest;

    std::string_view oldBytes;
    std::string_view newBytes;
    if (const auto header = fs::parseSaveCopyHeader(copy, copy.size())) {
        FUZZ_CHECK(!header->target.empty() && header->target.front() == '/');
        FUZZ_CHECK(header->version == 1 || header->version == 2);
        FUZZ_CHECK(header->oldStart <= fs::kMaxSaveHeaderBytes && header->oldStart <= copy.size());
        FUZZ_CHECK(header->oldStart + header->oldSize <= copy.size());
        oldBytes = copy.substr(header->oldStart, header->oldSize);
        if (header->version == 2) {
            FUZZ_CHECK(header->oldStart + header->oldSize + header->newSize == copy.size());
            newBytes = copy.substr(header->oldStart + header->oldSize);
            const std::string made = fs::saveCopyHeader(header->target, header->oldSize, header->newSize);
            const auto again = fs::parseSaveCopyHeader(made + std::string(newBytes.size() + oldBytes.size(), 'x'),
                                                       made.size() + oldBytes.size() + newBytes.size());
            FUZZ_CHECK(again && again->target == header->target && again->oldStart == made.size() &&
                       again->oldSize == header->oldSize && again->newSize == header->newSize);
        }
    } else {
        std::string_view parts = copy;
        oldBytes = fuzz_support::takePart(parts);
        newBytes = fuzz_support::takePart(parts);
    }

    const fs::SavedContent judged = fs::judgeSavedContent(current, oldBytes, newBytes);
    if (std::max({current.size(), oldBytes.size(), newBytes.size()}) <= 256)
        FUZZ_CHECK(judged == byDefinition(current, oldBytes, newBytes));
    return 0;
}
