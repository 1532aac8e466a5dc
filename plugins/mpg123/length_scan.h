#pragma once
// The exact length of an MP3 file, measured on a thread of its own by a second decoder that reads
// every frame header to the end of the file. That takes about a second per 100 MB, more on a slow
// or network file system: whoever opens the file never waits for it, and uses the estimate from
// the file's first frame and size until the measure is there (the estimate is exact for a file of
// one bit rate and for a file whose head states its length).
//
// A measuring is ended by cancel(): its next read fails, which ends the decoder's scan at once. A
// read the file system holds cannot be broken off; its thread is then left to end by itself and
// frees what it opened.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace sorvane::esplugin {

class LengthScan final {
public:
    // Starts measuring the file at `path`.
    static std::shared_ptr<LengthScan> start(const std::string& path);

    // The length in samples once measured to the end of the file; -1 until then, and for good when
    // it could not be measured (the file went away, a read failed, the measuring was cancelled).
    long long samples() const noexcept { return samples_.load(); }
    // Ends the measuring and waits for its thread at most `limit`.
    void cancel(std::chrono::milliseconds limit);

    LengthScan() = default;
    LengthScan(const LengthScan&) = delete;
    LengthScan& operator=(const LengthScan&) = delete;

private:
    static void run(const std::shared_ptr<LengthScan>& self, const std::string& path);
    void measure(const std::string& path);
    void finish();

    std::atomic<bool> cancelled_{false};
    std::atomic<long long> samples_{-1};
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
};

// For tests: while held, a measuring that starts waits before it reads anything (a cancel ends the
// wait). Answers whether they were held before.
bool HoldLengthScans(bool hold);
// The measuring threads of the process that have not ended.
int32_t LengthScansAlive();

}  // namespace sorvane::esplugin
