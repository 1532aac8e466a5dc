#pragma once
// The MP3 module's stand-in for the sound device and the clock its plays are timed by
// (es_extensions.h), switched on for the object's life: a device that takes every file whole at
// once, and a clock that moves only when the test moves it.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/plugin/shared_library.h"
#include "plugins/mpg123/es_extensions.h"

namespace sorvane::testing {

class StandInSound final {
public:
    // `module`: the MP3 module, loaded (a copy of it at another path is another module).
    explicit StandInSound(platform::SharedLibrary& module)
        : use_(reinterpret_cast<ESXUseTestSoundFn>(module.symbol("ESXUseTestSound"))),
          advance_(reinterpret_cast<ESXAdvanceTestClockFn>(module.symbol("ESXAdvanceTestClock"))),
          hold_(reinterpret_cast<ESXHoldTestSoundFn>(module.symbol("ESXHoldTestSound"))),
          state_(reinterpret_cast<ESXGetTestSoundStateFn>(module.symbol("ESXGetTestSoundState"))) {
        EXPECT_TRUE(use_ && advance_ && hold_ && state_) << "the module has no test sound";
        if (bound()) use_(1);
    }
    ~StandInSound() {
        if (bound()) use_(0);
    }
    StandInSound(const StandInSound&) = delete;
    StandInSound& operator=(const StandInSound&) = delete;

    ESXTestSoundState state() const {
        ESXTestSoundState now{};
        if (bound()) state_(&now);
        return now;
    }
    // The stand-in's writes wait while held.
    void hold(bool held) const {
        if (bound()) hold_(held ? 1 : 0);
    }
    // Moves the module's clock on.
    void advance(int32_t ms) const {
        if (bound()) advance_(ms);
    }

private:
    bool bound() const { return use_ && advance_ && hold_ && state_; }

    ESXUseTestSoundFn use_;
    ESXAdvanceTestClockFn advance_;
    ESXHoldTestSoundFn hold_;
    ESXGetTestSoundStateFn state_;
};

}  // namespace sorvane::testing
