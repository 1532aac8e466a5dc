#pragma once
// Faults put into the file layer's writes, for tests. While a ScopedWriteFault lives, every write
// this thread makes through platform/fs (replacements, new files, appends) behaves like a disk
// that fills up: each write() takes at most `largestWrite` bytes (short writes), and once
// `bytesBeforeError` bytes were written the next write fails with `error` (bytes written over
// room a file already has pass, as on a full disk). `syncError`, when not 0, makes the flush to
// the disk fail with that errno. `signalAtError`, when not 0, raises that signal in place of the
// failing write: the process ends in the middle of a write, as a crash or a kill would end it.
//
// A ScopedCrashPoint ends the process at a chosen point of one file's write instead, whatever the
// room: as the write reaches a given byte of that file, or as the file is cut to its size once
// its bytes are written.
//
// A ScopedPutBackPause runs a function of the test in the put-back of a cut-short save
// (restoreInterruptedSaves), after the file was checked and just before it is checked again and
// written: the moment in which another program may act.

#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

namespace sorvane::platform {

struct CrashPoint {
    // The file, as stat() names it before the write (0 and 0: none).
    dev_t device = 0;
    ino_t inode = 0;
    // The signal is raised as a write would put this byte of the file (counted from its start);
    // the bytes before it are written first.
    std::uint64_t atByte = std::numeric_limits<std::uint64_t>::max();
    // The signal is raised as the file is cut to its size (ftruncate).
    bool atCut = false;
    int signal = SIGKILL;
};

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

class ScopedCrashPoint final {
public:
    explicit ScopedCrashPoint(const CrashPoint& crash) noexcept;
    ~ScopedCrashPoint();
    ScopedCrashPoint(const ScopedCrashPoint&) = delete;
    ScopedCrashPoint& operator=(const ScopedCrashPoint&) = delete;

private:
    CrashPoint crash_;
    ScopedCrashPoint* previous_ = nullptr;

    friend struct WriteFaultAccess;
};

class ScopedPutBackPause final {
public:
    explicit ScopedPutBackPause(std::function<void()> pause) noexcept;
    ~ScopedPutBackPause();
    ScopedPutBackPause(const ScopedPutBackPause&) = delete;
    ScopedPutBackPause& operator=(const ScopedPutBackPause&) = delete;

    // Runs the pause in force on this thread, if any.
    static void runActive();

private:
    std::function<void()> pause_;
    ScopedPutBackPause* previous_ = nullptr;
};

}  // namespace sorvane::platform
