#pragma once
// Where a play's decoded sound goes: a sound device or a WAV file of the output library, or the
// stand-in device of the tests (test_sound.h). Samples are signed 16-bit at the file's rate.
//
// A device plays in real time; its play() may return before the sound has played (it queues
// what it takes, up to the whole file for some), so what has played is told by the clock, never
// by the output (the output library's buffer count covers only its own buffer process, not the
// device's queue).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sorvane::esplugin {

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Hands `bytes` over; answers how many were taken (fewer: the output failed). May block as long
    // as the output takes to take them.
    virtual std::size_t play(const unsigned char* data, std::size_t bytes) = 0;
    // The sound stops where it is, and goes on from there.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Whether the output plays in real time (a device), rather than taking the sound as fast as it
    // comes (a file).
    virtual bool live() const = 0;
};

// The sound device of the output library: the first of `drivers` (comma-separated) that opens
// `device` ("" the default); nullptr when none does. May block for as long as a sound server
// takes to answer: called on the play thread only.
std::unique_ptr<SoundOutput> OpenSoundDevice(const std::string& drivers, const std::string& device, long rate,
                                             int channels);

// A WAV file of the output library at `path`; nullptr when it cannot be made.
std::unique_ptr<SoundOutput> OpenWavFile(const std::string& path, long rate, int channels);

// The output library's handles alive in this process, those of abandoned opens included.
int32_t OutputsAlive();

}  // namespace sorvane::esplugin
