#pragma once
// For tests, switched on through ESXUseTestSound (es_extensions.h): a stand-in for the sound device
// and a clock that stands still until a test moves it. While the test sound is on, the plays
// opened from then on are timed by the test clock, and the sound devices they open are stand-ins:
// a stand-in takes every byte at once (as a device that queues a whole file does) and plays in
// real time, that is by the test clock. Its writes can be held, as a device that takes nothing.
// Nothing here touches a real sound device.

#include <chrono>
#include <cstdint>
#include <memory>

#include "plugins/mpg123/sound_output.h"

namespace sorvane::esplugin::testsound {

using Clock = std::chrono::steady_clock;

// Switches the test sound on or off. Switched on, the test clock starts at its own zero, nothing
// has been taken and nothing is held.
void setEnabled(bool on);
bool enabled();

// The test clock, and moving it on.
Clock::time_point now();
void advance(std::chrono::milliseconds by);

// A stand-in sound device.
std::unique_ptr<SoundOutput> openStandIn();

// While held, the stand-ins' writes wait (a write waiting when the hold ends takes its bytes then).
void hold(bool held);

struct State {
    int64_t bytesTaken = 0;  // by the stand-ins since the test sound went on
    int32_t writesHeld = 0;  // writes waiting in a hold
    int32_t open = 0;        // stand-ins not yet closed
    int64_t clockMs = 0;     // the test clock
};
State state();

}  // namespace sorvane::esplugin::testsound
