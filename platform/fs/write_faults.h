#pragma once
// Faults put into the file layer's writes, for tests. While a ScopedWriteFault lives, every write
// this thread makes through platform/fs (replacements, new files, appends) behaves like a disk
// that fills up: each write() takes at most `largestWrite` bytes (short writes), and once
// `bytesBeforeError` bytes were written the next write fails with `error` (bytes written over
// room a file already has pass, as on a full disk). `syncError`, when not 0, makes the flush to
// the disk fail with that errno. `signalAtError`, when not 0, raises that signal in place of the
// failing write: the process ends in the middle of a write, as a crash or a kill would end it.

#include <cerrno>
#include <cstddef>
#include <limits>

namespace sorvane::platform {

struct WriteFault {
    std::size_t bytesBeforeError = std::numeric_limits<std::size_t>::max();
    int error = ENOSPC;
    std::size_t largestWrite = std::numeric_limits<std::size_t>::max();
    int syncError = 0;
    int signalAtError = 0;
};

class ScopedWriteFault final {
public:
    explicit ScopedWriteFault(const WriteFault& fault) noexcept;
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

private:
    WriteFault fault_;
    std::size_t written_ = 0;
    ScopedWriteFault* previous_ = nullptr;

    friend struct WriteFaultAccess;
};

}  // namespace sorvane::platform
