#pragma once
// One instance of the MP3 decoder module: an input file decoded with libmpg123 and played through
// libout123 (the default sound device or a WAV file) or handed to the output callbacks, on one
// decode-and-output thread of its own.
//
// Every call comes from the player's thread; the decode thread only reads the settings fixed
// before it starts. State, position and the last error are shared under one mutex.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/plugin/es_interface.h"

struct mpg123_handle_struct;
struct out123_struct;

namespace sorvane::esplugin {

class DecoderInstance final {
public:
    DecoderInstance() = default;
    // Stops and joins the decode thread and closes input and output, even while playing.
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

    bool open();
    bool initStream();
    bool play();
    bool pause();
    bool resume();
    bool close();

    // Milliseconds, -1 on failure.
    int32_t position();
    int32_t length();
    int32_t playerMode();
    int32_t lastError();
    bool fail(int32_t code);

private:
    // What the decode thread works with, fixed when playing starts.
    struct RunSettings {
        bool toCallbacks = false;
        ESOutputProc output = nullptr;
        ESOutputActionProc action = nullptr;
        void* userData = nullptr;
        long long startSample = 0;
        long long endSample = -1;  // -1: to the end of the file
    };

    void stopThread();
    void releaseStream();
    void run(RunSettings settings);
    bool deliver(const RunSettings& settings, unsigned char* data, std::size_t bytes);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;

    // Settings (changed only while no thread runs).
    int32_t outputMode_ = ES_OUTPUT_DEVICE;
    std::string inputName_;
    std::string outputName_;
    int32_t startPos_ = 0;
    int32_t endPos_ = 0;
    ESOutputProc outputProc_ = nullptr;
    ESOutputActionProc actionProc_ = nullptr;
    void* userData_ = nullptr;
    bool useCallbacks_ = false;

    // Stream.
    mpg123_handle_struct* decoder_ = nullptr;
    out123_struct* output_ = nullptr;
    long rate_ = 0;
    int channels_ = 0;
    long long lengthSamples_ = 0;

    // Shared with the decode thread (under mutex_).
    int32_t mode_ = ES_MODE_IDLE;
    int32_t lastError_ = ES_ERR_NONE;
    bool stop_ = false;
    bool pauseRequested_ = false;
    long long samplesWritten_ = 0;
    long long samplesBuffered_ = 0;
};

}  // namespace sorvane::esplugin
