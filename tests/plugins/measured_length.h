#pragma once
// For the tests of how the MP3 module measures a file's length apart from its open: a large file
// whose length only a full reading tells, and a hold on the module's measuring.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "plugins/mpg123/es_extensions.h"
#include "tests/plugins/silent_mp3.h"
#include "tests/support/wait_until.h"

namespace sorvane::testing {

// Writes `frames` + 1 silent frames to `path` without a head that states their number: the first
// at 32 kbit/s, the others at 320, so that the length estimated from the first frame and the
// file's size is ten times too long. Answers the true length in milliseconds.
inline int32_t writeLargeMp3(const std::string& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    out << silentMp3(1, 32);
    constexpr int kBlock = 1000;  // written a block at a time: sanitizer builds make large strings slowly
    const std::string block = silentMp3(kBlock, 320);
    for (int written = 0; written < frames; written += kBlock)
        out << (frames - written >= kBlock ? block : silentMp3(frames - written, 320));
    out.flush();
    EXPECT_TRUE(out.good()) << path;
    return static_cast<int32_t>((frames + 1) * int64_t{kSamplesPerFrame} * 1000 / kSilentFrameRate);
}

// Holds the module's measuring of lengths while it lives. A caller that waits for a held
// measuring would never come back: after the event deadline the hold lets go by itself and says
// so (timedOut), and the test fails instead of hanging.
class HeldLengthScans final {
public:
    explicit HeldLengthScans(ESXHoldLengthScansFn hold) : hold_(hold) {
        hold_(1);
        watchdog_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, kEventDeadline, [this] { return released_; })) return;
            timedOut_ = true;
            released_ = true;
            hold_(0);
        });
    }
    ~HeldLengthScans() {
        release();
        watchdog_.join();
    }
    HeldLengthScans(const HeldLengthScans&) = delete;
    HeldLengthScans& operator=(const HeldLengthScans&) = delete;

    void release() {
        {
            std::lock_guard lock(mutex_);
            if (released_) return;
            released_ = true;
            hold_(0);
        }
        changed_.notify_all();
    }
    // The deadline let go of the hold: something waited for a held measuring.
    bool timedOut() {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    ESXHoldLengthScansFn hold_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    bool timedOut_ = false;
    std::thread watchdog_;
};

}  // namespace sorvane::testing
