#pragma once
// One instance of the MP3 decoder module: an input file decoded with libmpg123 and played through
// libout123 (a sound device or a WAV file) or handed to the output callbacks, on one
// decode-and-output thread per play.
//
// The player must never hang on it, nor be ended by it:
// - only the sound server and the sound driver are tried (no "dummy" or library fallback that
//   swallows the sound and never drains, and none of the other outputs, whose libraries may abort
//   the process on a broken configuration);
// - an open takes only a regular file (a pipe would hold it) and reads only its head; the length
//   of a large file is measured on a thread of its own (LengthScan) and the estimate stands in
//   for it until then;
// - the sound device is opened by the play thread, never by the caller: a sound server that
//   accepts the connection and never answers holds that thread, not the player. An output not
//   open within the open limit counts as no device (an output error); the open cannot be
//   cancelled, so its thread is left to it, frees what it opened when the call comes back, and
//   nobody waits for it;
// - a device plays in real time and may take a whole file at once: after the last write the
//   file plays out by the clock (what was written less what has played, pauses left out), however
//   long that is; the player's poll of the player mode ends it then, and a stop or a close ends it
//   at once. A device that takes its sound is never an error for how long the sound lasts;
// - an output that takes no data for the stall limit (one write that does not come back) is an
//   output error: the player sees the file ended with that error;
// - stopping waits for a playing thread at most the stop limit, for an opening one not at all; a
//   thread caught inside the output library is left to end on its own and takes its stream with
//   it (the module stays loaded for the life of the process, so its code outlives such a thread).
//
// Every call comes from the player's thread; the decode thread works on the stream it was started
// with, shared with the instance under the stream's mutex. Times are those of the stream's clock:
// the steady clock, or the test clock for a play opened while the test sound is on (test_sound.h).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/plugin/es_interface.h"
#include "plugins/mpg123/es_extensions.h"
#include "plugins/mpg123/length_scan.h"

struct mpg123_handle_struct;

namespace sorvane::esplugin {

// The time limits of an instance, in milliseconds.
struct TimeLimits {
    int32_t stallMs = 10000;
    int32_t stopMs = 3000;
    int32_t openMs = 5000;
};

// The sound outputs of the output library that are tried, in this order.
inline constexpr const char* kSoundOutputs = "pulse,alsa";

class DecoderInstance final {
public:
    DecoderInstance() = default;
    // Stops the decode thread (see the stop limit) and closes input and output, even while playing.
    ~DecoderInstance();
    DecoderInstance(const DecoderInstance&) = delete;
    DecoderInstance& operator=(const DecoderInstance&) = delete;

    // Each operation answers true or false; on false lastError() tells why.
    bool setInputMode(int32_t mode);
    bool setOutputMode(int32_t mode);
    bool setInputName(const char* name);
    bool setOutputName(const char* name);
    bool setDevice(int32_t device);
    bool setBuffers(int32_t count, int32_t size);
    bool setPriority(int32_t priority);
    bool setLimits(int32_t startPos, int32_t endPos);
    void setOutputCallbacks(ESOutputProc output, ESOutputActionProc action, void* userData);
    void useOutputCallbacks(bool use);
    // The sound output to use instead of kSoundOutputs: output drivers of the output library
    // (comma-separated) and a device name; empty texts restore the default.
    void setSoundOutput(const char* drivers, const char* device);
    void setTimeLimits(const TimeLimits& limits);
    TimeLimits timeLimits();

    bool open();
    bool initStream();
    bool play();
    bool pause();
    bool resume();
    bool close();

    // Milliseconds, -1 on failure. The length is the estimate from the file's head until it has
    // been measured to the end of the file (LengthScan), then the measured one.
    int32_t position();
    int32_t length();
    // 1 when length() is measured, 0 while it is the estimate, -1 with nothing open.
    int32_t lengthMeasured();
    int32_t playerMode();
    int32_t lastError();
    bool fail(int32_t code);
    // What the play thread is doing: ESX_PLAY_* (es_extensions.h).
    int32_t playState();

private:
    struct Stream;
    using Clock = std::chrono::steady_clock;

    // What the decode thread works with, fixed when playing starts.
    struct RunSettings {
        bool toCallbacks = false;
        ESOutputProc output = nullptr;
        ESOutputActionProc action = nullptr;
        void* userData = nullptr;
        long long startSample = 0;
        long long endSample = -1;  // -1: to the end of the file
    };

    // What the player's polls see: a play whose output took nothing for the stall limit, or did
    // not open within the open limit, ends with an output error; one whose device has played all
    // it was given ends (stream mutex held).
    void poll(Stream& stream);
    void stopThread();
    // Ends the decode thread and the measuring of the open file's length, waiting for them within
    // the stop limit.
    void endStream();
    static void run(std::shared_ptr<Stream> stream, RunSettings settings);
    // Opens the sound device of `stream` on its play thread; false when it did not open or the
    // play was given up meanwhile.
    static bool openDevice(Stream& stream);

    std::mutex mutex_;  // settings and lastError_

    // Settings.
    int32_t outputMode_ = ES_OUTPUT_DEVICE;
    std::string inputName_;
    std::string outputName_;
    std::string drivers_;  // empty: kSoundOutputs
    std::string device_;
    int32_t startPos_ = 0;
    int32_t endPos_ = 0;
    ESOutputProc outputProc_ = nullptr;
    ESOutputActionProc actionProc_ = nullptr;
    void* userData_ = nullptr;
    bool useCallbacks_ = false;
    TimeLimits limits_;

    int32_t mode_ = ES_MODE_IDLE;  // idle, opened, ready; the stream's own mode once playing
    int32_t lastError_ = ES_ERR_NONE;

    std::shared_ptr<Stream> stream_;
    std::thread thread_;
};

}  // namespace sorvane::esplugin
