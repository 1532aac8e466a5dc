#pragma once
// The exact length of an MP3 file, measured on a thread of its own by a second decoder that reads
// every frame header to the end of the file. That takes about a second per 100 MB, more on a slow
// or network file system: whoever opens the file never waits for it, and uses the estimate from
// the file's first frame and size until the measure is there (the estimate is exact for a file of
// one bit rate and for a file whose head states its length).
//
// The measuring is bounded: it reads the file the player opened (a descriptor of its own onto
// it), no further than the size the file had then, at a lowered priority of its thread; and
// only a few measurings live at once (a file system that holds a read holds its thread), past
// which a file keeps its estimate.
//
// A measuring is ended by cancel(): its next read fails, which ends the decoder's scan at once. A
// read the file system holds cannot be broken off; its thread is then left to end by itself. It
// touches nothing but what it owns (its descriptor, its decoder, this object, which it keeps
// alive), so it may outlive its player and the program's end.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace sorvane::esplugin {

class LengthScan final {
public:
    // The measurings that may live at once; a file opened while as many are alive keeps its
    // estimate.
    static constexpr int32_t kMaxAlive = 4;

    // Starts measuring the regular file open at `fd`, the first `size` bytes of it. The scan reads
    // through a duplicate of `fd` without moving its offset; `fd` stays the caller's.
    static std::shared_ptr<LengthScan> start(int fd, off_t size);

    // The length in samples once measured to the end of the file; -1 until then, and for good when
    // it could not be measured (a read failed, the measuring was cancelled or never started).
    long long samples() const noexcept { return samples_.load(); }
    // Ends the measuring without waiting for it.
    void cancel();
    // Waits until the measuring has ended, at most until `deadline`; answers whether it has.
    bool waitEnded(std::chrono::steady_clock::time_point deadline);

    LengthScan() = default;
    LengthScan(const LengthScan&) = delete;
    LengthScan& operator=(const LengthScan&) = delete;

private:
    static void run(const std::shared_ptr<LengthScan>& self, int fd, off_t size);
    void measure(int fd, off_t size);
    void finish();

    std::atomic<bool> cancelled_{false};
    std::atomic<long long> samples_{-1};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

// The measuring itself, on the caller's thread: the length in samples of the MP3 data in the first
// `size` bytes of the file open at `fd` (read at an offset of its own), -1 when there is none or a
// read failed. Once `cancelled` is set, the next read fails.
long long MeasureLength(int fd, off_t size, const std::atomic<bool>& cancelled);

// For tests: while held, a measuring that starts waits before it reads anything (a cancel ends the
// wait). Answers whether they were held before.
bool HoldLengthScans(bool hold);
// The measuring threads of the process that have not ended.
int32_t LengthScansAlive();

}  // namespace sorvane::esplugin
