#include "plugins/mpg123/test_sound.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace sorvane::esplugin::testsound {

namespace {

// `on` and clockMs are atomics so now() and enabled() need no lock; the rest is guarded by
// `mutex`.
struct Shared {
    std::atomic<bool> on{false};
    std::atomic<int64_t> clockMs{0};
    std::mutex mutex;  // what follows
    std::condition_variable released;
    bool held = false;
    int64_t bytesTaken = 0;
    int32_t writesHeld = 0;
    int32_t open = 0;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

class StandIn final : public SoundOutput {
public:
    StandIn() {
        std::lock_guard lock(shared().mutex);
        ++shared().open;
    }
    ~StandIn() override {
        std::lock_guard lock(shared().mutex);
        --shared().open;
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    std::size_t play(const unsigned char*, std::size_t bytes) override {
        Shared& s = shared();
        std::unique_lock lock(s.mutex);
        // A write that finds the hold on counts itself in writesHeld for state(). It re-checks
        // `held` on each wake, and its bytes are added only once the hold is lifted.
        if (s.held) {
            ++s.writesHeld;
            s.released.wait(lock, [&s] { return !s.held; });
            --s.writesHeld;
        }
        s.bytesTaken += static_cast<int64_t>(bytes);
        return bytes;
    }
    void pause() override {}
    void resume() override {}
    bool live() const override { return true; }
};

}  // namespace

void setEnabled(bool on) {
    Shared& s = shared();
    {
        std::lock_guard lock(s.mutex);
        if (on) {
            s.clockMs = 0;
            s.bytesTaken = 0;
        }
        s.held = false;
    }
    // Waiters are woken after the lock is released; each re-locks and finds `held` false.
    s.released.notify_all();
    s.on = on;
}

bool enabled() {
    return shared().on;
}

Clock::time_point now() {
    // The test clock counts from the steady clock's own epoch: after advance(1500ms) from a fresh
    // start, now() is epoch + 1.5 s.
    return Clock::time_point(std::chrono::milliseconds(shared().clockMs.load()));
}

void advance(std::chrono::milliseconds by) {
    shared().clockMs += by.count();
}

std::unique_ptr<SoundOutput> openStandIn() {
    return std::make_unique<StandIn>();
}

void hold(bool held) {
    Shared& s = shared();
    {
        std::lock_guard lock(s.mutex);
        s.held = held;
    }
    s.released.notify_all();
}

State state() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    return {s.bytesTaken, s.writesHeld, s.open, s.clockMs.load()};
}

}  // namespace sorvane::esplugin::testsound
