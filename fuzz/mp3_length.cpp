// Arbitrary bytes as an MP3 file whose length the decoder module measures (on the caller's thread
// here; the module does it on a thread of its own). The measuring ends, and it reads no further
// than the size it is given: the same bytes followed by more (a file that grew after its open)
// measure the same.

#include <mpg123.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "plugins/mpg123/length_scan.h"

namespace {

// A file in memory holding `data`, `copies` times over.
int memoryFile(const uint8_t* data, size_t size, int copies) {
    const int fd = ::memfd_create("mp3", MFD_CLOEXEC);
    FUZZ_CHECK(fd >= 0);
    for (int i = 0; i < copies; ++i) {
        size_t written = 0;
        while (written < size) {
            const ssize_t done = ::write(fd, data + written, size - written);
            FUZZ_CHECK(done > 0);
            written += static_cast<size_t>(done);
        }
    }
    return fd;
}

long long measure(const uint8_t* data, size_t size, int copies) {
    const std::atomic<bool> notCancelled{false};
    const int fd = memoryFile(data, size, copies);
    const long long samples = sorvane::esplugin::MeasureLength(fd, static_cast<off_t>(size), notCancelled);
    ::close(fd);
    return samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = mpg123_init() == MPG123_OK;
    FUZZ_CHECK(ready);
    const long long alone = measure(data, size, 1);
    FUZZ_CHECK(alone >= -1);
    FUZZ_CHECK(measure(data, size, 2) == alone);
    return 0;
}
