// Arbitrary bytes as a ZIP archive, extracted with caps into a scratch folder.
//  - nothing appears beside the extraction folder (no entry climbs out);
//  - every path reported as written lies inside it and is a regular file or a folder, never a link;
//  - the files written hold no more than the byte cap together.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/core/cp932.h"
#include "platform/net/unzip.h"

namespace sp = sorvane::platform;
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMaxBytes = 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = sp::toUtf8(fuzz_support::scratchFolder("unzip"));  // ends in "/"
    const std::string target = root + "out";

    sp::UnzipOptions options;
    options.exclude = {"*.exe", "*.url"};
    options.maxEntries = 256;
    options.maxTotalBytes = kMaxBytes;
    options.ratioCheckFrom = 64 * 1024;
    const sp::UnzipResult result = sp::unzipBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                                  sp::fromUtf8(target), options);

    std::uint64_t total = 0;
    const std::string prefix = sp::fromUtf8(target) + "/";
    for (const std::string& path : result.written) {
        FUZZ_CHECK(path.compare(0, prefix.size(), prefix) == 0 && path.size() > prefix.size());
        struct stat st {};
        FUZZ_CHECK(::lstat(sp::toUtf8(path).c_str(), &st) == 0);
        FUZZ_CHECK(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
        if (S_ISREG(st.st_mode)) total += static_cast<std::uint64_t>(st.st_size);
    }
    FUZZ_CHECK(total <= kMaxBytes);

    std::size_t beside = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.path().filename() != "out") ++beside;
    }
    FUZZ_CHECK(beside == 0);
    fs::remove_all(target);
    return 0;
}
