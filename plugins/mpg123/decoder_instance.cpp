#include "plugins/mpg123/decoder_instance.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "plugins/mpg123/sound_output.h"
#include "plugins/mpg123/test_sound.h"

namespace sorvane::esplugin {

namespace {

constexpr int kBytesPerSample = 2;  // signed 16-bit samples, whatever the file holds

}  // namespace

// One opened input with its output, shared by the instance and its decode thread. Whoever lets
// go last closes both.
struct DecoderInstance::Stream {
    ~Stream() {
        output.reset();  // what is still queued is not waited for
        if (decoder != nullptr) {
            mpg123_close(decoder);
            mpg123_delete(decoder);
        }
        if (file >= 0) ::close(file);
    }

    // The time on the clock this play is timed by.
    Clock::time_point now() const { return testSound ? testsound::now() : Clock::now(); }
    // How long the device has played: the time since it opened, pauses left out (at a pause, the
    // time when it began).
    Clock::duration playedFor(Clock::time_point at) const {
        const Clock::time_point end = mode == ES_MODE_PAUSED ? pausedAt : at;
        return std::max(Clock::duration::zero(), end - playStart - pausedTotal);
    }
    // How long the sound written so far lasts.
    Clock::duration writtenFor() const {
        return std::chrono::milliseconds((samplesWritten - startSample) * 1000 / rate);
    }

    int file = -1;  // the input, read by the decoder (which does not close it)
    mpg123_handle_struct* decoder = nullptr;
    std::unique_ptr<SoundOutput> output;
    long rate = 0;
    int channels = 0;
    long long estimatedSamples = 0;  // from the first frame and the file's size
    std::shared_ptr<LengthScan> lengthScan;
    bool testSound = false;  // opened while the test sound was on: its clock and device
    bool live = false;       // the output plays in real time
    // The sound device the play thread opens (openOutput), with the drivers to try and the device.
    bool openOutput = false;
    std::string drivers;
    std::string device;

    // Shared with the decode thread.
    std::mutex mutex;
    std::condition_variable wake;
    int32_t mode = ES_MODE_PLAYING;
    int32_t error = ES_ERR_NONE;  // how the play ended, until the instance has taken it
    bool stop = false;
    bool pauseRequested = false;
    bool draining = false;  // all is written; the device plays it out
    bool opening = false;   // the thread sits inside the output library's open
    bool parked = false;    // the thread waits in a pause
    bool threadDone = false;
    Clock::time_point openStart;
    long long startSample = 0;
    long long samplesWritten = 0;
    Clock::time_point playStart;
    Clock::time_point lastProgress;
    Clock::time_point pausedAt;
    Clock::duration pausedTotal{};
};

DecoderInstance::~DecoderInstance() {
    endStream();
}

bool DecoderInstance::fail(int32_t code) {
    std::lock_guard lock(mutex_);
    lastError_ = code;
    return false;
}

void DecoderInstance::poll(Stream& stream) {
    if (stream.mode != ES_MODE_PLAYING || stream.threadDone) return;
    const Clock::time_point now = stream.now();
    if (stream.draining) {
        // All was written: the file has played once the clock has gone past it.
        if (stream.playedFor(now) < stream.writtenFor()) return;
        stream.mode = ES_MODE_FINISHED;
        stream.wake.notify_all();
        return;
    }
    if (stream.opening) {
        if (now - stream.openStart <= std::chrono::milliseconds(limits_.openMs)) return;
    } else if (now - stream.lastProgress <= std::chrono::milliseconds(limits_.stallMs)) {
        return;
    }
    // The output did not open within the open limit, or took nothing for the stall limit: there is
    // no device that plays. The file counts as ended with an output error, and the thread stops as
    // soon as the output library lets it go.
    stream.mode = ES_MODE_FINISHED;
    stream.error = ES_ERR_OUTPUT;
    stream.stop = true;
    stream.wake.notify_all();
}

int32_t DecoderInstance::lastError() {
    std::lock_guard lock(mutex_);
    if (mode_ == ES_MODE_PLAYING && stream_) {
        std::lock_guard streamLock(stream_->mutex);
        poll(*stream_);
        if (stream_->error != ES_ERR_NONE) {
            lastError_ = stream_->error;
            stream_->error = ES_ERR_NONE;
        }
    }
    return lastError_;
}

int32_t DecoderInstance::playState() {
    std::lock_guard lock(mutex_);
    if (mode_ != ES_MODE_PLAYING || !stream_) return ESX_PLAY_NONE;
    std::lock_guard streamLock(stream_->mutex);
    if (stream_->threadDone) return ESX_PLAY_ENDED;
    if (stream_->stop) return ESX_PLAY_STOPPING;
    if (stream_->opening) return ESX_PLAY_OPENING;
    if (stream_->parked) return ESX_PLAY_PARKED;
    if (stream_->draining) return ESX_PLAY_DRAINING;
    return ESX_PLAY_RUNNING;
}

int32_t DecoderInstance::playerMode() {
    std::lock_guard lock(mutex_);
    if (mode_ != ES_MODE_PLAYING || !stream_) return mode_;
    std::lock_guard streamLock(stream_->mutex);
    poll(*stream_);
    if (stream_->error != ES_ERR_NONE) {
        lastError_ = stream_->error;
        stream_->error = ES_ERR_NONE;
    }
    return stream_->mode;
}

// --- settings ------------------------------------------------------------------------------------

bool DecoderInstance::setInputMode(int32_t mode) {
    if (mode == ES_INPUT_FILE) return true;
    // Reading through the player's input callbacks is not offered by this module.
    return fail(mode == ES_INPUT_CALLBACK ? ES_ERR_NOT_IMPLEMENTED : ES_ERR_MODE);
}

bool DecoderInstance::setOutputMode(int32_t mode) {
    if (mode < ES_OUTPUT_DEVICE || mode > ES_OUTPUT_CALLBACK) return fail(ES_ERR_MODE);
    std::lock_guard lock(mutex_);
    outputMode_ = mode;
    return true;
}

bool DecoderInstance::setInputName(const char* name) {
    std::lock_guard lock(mutex_);
    inputName_ = name != nullptr ? name : "";
    return true;
}

bool DecoderInstance::setOutputName(const char* name) {
    std::lock_guard lock(mutex_);
    outputName_ = name != nullptr ? name : "";
    return true;
}

bool DecoderInstance::setDevice(int32_t device) {
    // Only the default device is offered; any number selects it.
    return device >= -1 ? true : fail(ES_ERR_OUTPUT);
}

bool DecoderInstance::setBuffers(int32_t count, int32_t size) {
    // The output library keeps its own buffering; the values are checked only.
    return count > 0 && size > 0 ? true : fail(ES_ERR_MODE);
}

bool DecoderInstance::setPriority(int32_t) {
    return true;
}

bool DecoderInstance::setLimits(int32_t startPos, int32_t endPos) {
    if (startPos < 0 || endPos < 0) return fail(ES_ERR_MODE);
    std::lock_guard lock(mutex_);
    startPos_ = startPos;
    endPos_ = endPos;
    return true;
}

void DecoderInstance::setOutputCallbacks(ESOutputProc output, ESOutputActionProc action, void* userData) {
    std::lock_guard lock(mutex_);
    outputProc_ = output;
    actionProc_ = action;
    userData_ = userData;
}

void DecoderInstance::useOutputCallbacks(bool use) {
    std::lock_guard lock(mutex_);
    useCallbacks_ = use;
}

void DecoderInstance::setSoundOutput(const char* drivers, const char* device) {
    std::lock_guard lock(mutex_);
    drivers_ = drivers != nullptr ? drivers : "";
    device_ = device != nullptr ? device : "";
}

void DecoderInstance::setTimeLimits(const TimeLimits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

TimeLimits DecoderInstance::timeLimits() {
    std::lock_guard lock(mutex_);
    return limits_;
}

// --- stream --------------------------------------------------------------------------------------

bool DecoderInstance::open() {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != ES_MODE_IDLE) {
            lastError_ = ES_ERR_MODE;
            return false;
        }
        name = inputName_;
    }
    if (name.empty()) return fail(ES_ERR_INPUT);

    auto stream = std::make_shared<Stream>();
    // Only a regular file: a pipe or a device named like a song would hold the open, or the
    // measuring of its length, for ever. (No wait for a writer at a pipe's open.)
    stream->file = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (stream->file < 0 || ::fstat(stream->file, &info) != 0 || !S_ISREG(info.st_mode))
        return fail(ES_ERR_INPUT);
    int error = MPG123_OK;
    stream->decoder = mpg123_new(nullptr, &error);
    if (stream->decoder == nullptr) return fail(ES_ERR_RESOURCES);
    // A tag at the head may be as large as the format allows (256 MB); nothing here uses it, so
    // the decoder steps over it instead of reading it in while the windows wait.
    mpg123_param(stream->decoder, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0.0);

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Only the head of the file is read here; its length is measured apart (LengthScan).
    if (mpg123_open_fd(stream->decoder, stream->file) != MPG123_OK ||
        mpg123_getformat(stream->decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels <= 0) {
        return fail(ES_ERR_INPUT);
    }
    // One fixed output format for the whole file: 16-bit samples at the file's own rate.
    mpg123_format_none(stream->decoder);
    if (mpg123_format(stream->decoder, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK)
        return fail(ES_ERR_INPUT);
    const off_t samples = mpg123_length(stream->decoder);
    stream->rate = rate;
    stream->channels = channels;
    stream->estimatedSamples = samples > 0 ? static_cast<long long>(samples) : 0;
    stream->lengthScan = LengthScan::start(stream->file, info.st_size);
    stream->testSound = testsound::enabled();

    std::lock_guard lock(mutex_);
    stream_ = std::move(stream);
    mode_ = ES_MODE_OPENED;
    lastError_ = ES_ERR_NONE;  // what failed before this file is no longer its matter
    return true;
}

bool DecoderInstance::initStream() {
    int32_t outputMode = ES_OUTPUT_DEVICE;
    std::string outputName;
    std::string drivers;
    std::string device;
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != ES_MODE_OPENED || !stream_) {
            lastError_ = ES_ERR_MODE;
            return false;
        }
        outputMode = outputMode_;
        outputName = outputName_;
        drivers = drivers_;
        device = device_;
        stream = stream_;
    }
    if (outputMode == ES_OUTPUT_FILE) {
        // The WAV writer is part of the output library and only writes a file.
        if (outputName.empty()) return fail(ES_ERR_OUTPUT);
        stream->output = OpenWavFile(outputName, stream->rate, stream->channels);
        if (!stream->output) return fail(ES_ERR_OUTPUT);
    } else if (outputMode != ES_OUTPUT_CALLBACK) {
        // A sound device: opened by the play thread (see openDevice).
        stream->openOutput = true;
        stream->drivers = drivers.empty() ? std::string(kSoundOutputs) : drivers;
        stream->device = device;
    }
    std::lock_guard lock(mutex_);
    mode_ = ES_MODE_READY;
    return true;
}

bool DecoderInstance::play() {
    RunSettings settings;
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        if (mode_ != ES_MODE_READY || !stream_) {
            lastError_ = ES_ERR_MODE;
            return false;
        }
        stream = stream_;
        settings.toCallbacks =
            outputMode_ == ES_OUTPUT_CALLBACK && stream->output == nullptr && !stream->openOutput;
        if (settings.toCallbacks && (!useCallbacks_ || outputProc_ == nullptr || actionProc_ == nullptr)) {
            lastError_ = ES_ERR_CALLBACK;
            return false;
        }
        settings.output = outputProc_;
        settings.action = actionProc_;
        settings.userData = userData_;
        settings.startSample = static_cast<long long>(startPos_) * stream->rate / 1000;
        settings.endSample = endPos_ > 0 ? static_cast<long long>(endPos_) * stream->rate / 1000 : -1;
    }
    if (settings.startSample > 0 &&
        mpg123_seek(stream->decoder, static_cast<off_t>(settings.startSample), SEEK_SET) < 0) {
        return fail(ES_ERR_INPUT);
    }
    {
        std::lock_guard streamLock(stream->mutex);
        stream->startSample = settings.startSample;
        stream->samplesWritten = settings.startSample;
        stream->playStart = stream->now();
        stream->lastProgress = stream->playStart;
        stream->mode = ES_MODE_PLAYING;
    }
    std::lock_guard lock(mutex_);
    mode_ = ES_MODE_PLAYING;
    thread_ = std::thread(&DecoderInstance::run, stream, settings);
    return true;
}

bool DecoderInstance::pause() {
    std::lock_guard lock(mutex_);
    if (mode_ != ES_MODE_PLAYING || !stream_) {
        lastError_ = ES_ERR_MODE;
        return false;
    }
    Stream& stream = *stream_;
    std::lock_guard streamLock(stream.mutex);
    if (stream.mode == ES_MODE_PLAYING) {
        // The time the device plays stands still from here (also while it plays out what it holds).
        stream.pausedAt = stream.now();
        stream.pauseRequested = true;
        stream.mode = ES_MODE_PAUSED;
        stream.wake.notify_all();
    }
    return true;
}

bool DecoderInstance::resume() {
    std::lock_guard lock(mutex_);
    if (mode_ != ES_MODE_PLAYING || !stream_) {
        lastError_ = ES_ERR_MODE;
        return false;
    }
    Stream& stream = *stream_;
    std::lock_guard streamLock(stream.mutex);
    if (stream.mode == ES_MODE_PAUSED) {
        const Clock::time_point now = stream.now();
        stream.pausedTotal += std::max(Clock::duration::zero(), now - stream.pausedAt);
        stream.lastProgress = now;
        stream.pauseRequested = false;
        stream.mode = ES_MODE_PLAYING;
        stream.wake.notify_all();
    }
    return true;
}

bool DecoderInstance::close() {
    endStream();
    std::lock_guard lock(mutex_);
    stream_.reset();
    mode_ = ES_MODE_IDLE;
    return true;
}

int32_t DecoderInstance::position() {
    std::lock_guard lock(mutex_);
    if (mode_ == ES_MODE_IDLE || !stream_ || stream_->rate <= 0) {
        lastError_ = ES_ERR_MODE;
        return -1;
    }
    Stream& stream = *stream_;
    std::lock_guard streamLock(stream.mutex);
    long long samples = stream.samplesWritten;
    if (stream.live && mode_ == ES_MODE_PLAYING && stream.mode != ES_MODE_FINISHED) {
        // A device plays in real time: what it has played is at most the time gone since it
        // opened, pauses left out.
        const auto played =
            std::chrono::duration_cast<std::chrono::milliseconds>(stream.playedFor(stream.now()));
        samples = std::min(samples, stream.startSample + played.count() * stream.rate / 1000);
    }
    return static_cast<int32_t>(std::min<long long>(samples * 1000 / stream.rate, INT32_MAX));
}

int32_t DecoderInstance::length() {
    std::lock_guard lock(mutex_);
    if (mode_ == ES_MODE_IDLE || !stream_ || stream_->rate <= 0) {
        lastError_ = ES_ERR_MODE;
        return -1;
    }
    const long long measured = stream_->lengthScan ? stream_->lengthScan->samples() : -1;
    const long long samples = measured >= 0 ? measured : stream_->estimatedSamples;
    return static_cast<int32_t>(std::min<long long>(samples * 1000 / stream_->rate, INT32_MAX));
}

int32_t DecoderInstance::lengthMeasured() {
    std::lock_guard lock(mutex_);
    if (mode_ == ES_MODE_IDLE || !stream_) return -1;
    return stream_->lengthScan && stream_->lengthScan->samples() >= 0 ? 1 : 0;
}

void DecoderInstance::endStream() {
    std::shared_ptr<LengthScan> scan;
    Clock::time_point deadline;
    {
        std::lock_guard lock(mutex_);
        if (stream_) scan = stream_->lengthScan;
        deadline = Clock::now() + std::chrono::milliseconds(limits_.stopMs);
    }
    if (scan) scan->cancel();
    stopThread();
    // Both within the one stop limit; a measuring still inside a read is left to end by itself.
    if (scan) scan->waitEnded(deadline);
}

// --- decode thread -------------------------------------------------------------------------------

void DecoderInstance::stopThread() {
    std::shared_ptr<Stream> stream;
    int32_t stopMs = 0;
    {
        std::lock_guard lock(mutex_);
        stream = stream_;
        stopMs = limits_.stopMs;
    }
    if (!thread_.joinable()) return;
    bool done = true;
    if (stream) {
        std::unique_lock streamLock(stream->mutex);
        stream->stop = true;
        stream->wake.notify_all();
        // A thread inside the output library's open cannot be stopped and is not waited for; a
        // playing one is given the stop limit.
        done = !stream->opening && stream->wake.wait_for(streamLock, std::chrono::milliseconds(stopMs),
                                                         [&stream] { return stream->threadDone; });
    }
    if (done) {
        thread_.join();
    } else {
        // Caught inside the output library: it ends on its own and closes its stream then.
        thread_.detach();
    }
}

bool DecoderInstance::openDevice(Stream& s) {
    {
        std::lock_guard lock(s.mutex);
        if (s.stop) return false;
        s.opening = true;
        s.openStart = s.now();
    }
    std::unique_ptr<SoundOutput> output =
        s.testSound ? testsound::openStandIn() : OpenSoundDevice(s.drivers, s.device, s.rate, s.channels);
    std::lock_guard lock(s.mutex);
    s.opening = false;
    // Given up on while it opened (the open limit, a stop): what it opened is its own to free.
    if (!output || s.stop) return false;
    s.live = output->live();
    s.output = std::move(output);
    // The sound starts now: the time it plays is counted from here (a pause asked for meanwhile
    // begins here too).
    s.playStart = s.now();
    s.lastProgress = s.playStart;
    if (s.mode == ES_MODE_PAUSED) s.pausedAt = s.playStart;
    return true;
}

namespace {

// The thread waits in a pause (lock held): the output pauses, and goes on when the pause ends.
// False when a stop ended it.
template <typename Stream>
bool waitInPause(Stream& s, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    if (s.output) s.output->pause();
    lock.lock();
    s.parked = true;
    s.wake.wait(lock, [&s] { return s.stop || !s.pauseRequested; });
    s.parked = false;
    if (s.stop) return false;
    lock.unlock();
    if (s.output) s.output->resume();
    lock.lock();
    return true;
}

}  // namespace

void DecoderInstance::run(std::shared_ptr<Stream> stream, RunSettings settings) {
    Stream& s = *stream;
    const std::size_t frameBytes = static_cast<std::size_t>(s.channels) * kBytesPerSample;
    std::vector<unsigned char> buffer(1152 * 4 * frameBytes);
    if (settings.toCallbacks) settings.action(1, settings.userData);

    int32_t error = ES_ERR_NONE;
    bool stopped = false;
    if (s.openOutput && !openDevice(s)) {
        std::lock_guard lock(s.mutex);
        if (s.stop) {
            stopped = true;
        } else {
            error = ES_ERR_OUTPUT;
        }
    }
    while (error == ES_ERR_NONE && !stopped) {
        long long written = 0;
        {
            std::unique_lock lock(s.mutex);
            if (s.stop) {
                stopped = true;
                break;
            }
            if (s.pauseRequested) {
                if (!waitInPause(s, lock)) stopped = true;
                continue;
            }
            written = s.samplesWritten;
        }

        std::size_t done = 0;
        const int result = mpg123_read(s.decoder, buffer.data(), buffer.size(), &done);
        bool atLimit = false;
        if (settings.endSample >= 0) {
            const long long room = std::max(0LL, settings.endSample - written);
            if (static_cast<long long>(done / frameBytes) >= room) {
                done = static_cast<std::size_t>(room) * frameBytes;
                atLimit = true;
            }
        }
        if (done > 0) {
            const bool delivered =
                settings.toCallbacks
                    ? es_true(settings.output(buffer.data(), 16, s.channels, static_cast<int32_t>(s.rate),
                                              static_cast<int32_t>(done), settings.userData))
                    : s.output->play(buffer.data(), done) == done;
            if (!delivered) {
                error = ES_ERR_OUTPUT;
                break;
            }
            std::lock_guard lock(s.mutex);
            s.samplesWritten += static_cast<long long>(done / frameBytes);
            s.lastProgress = s.now();
        }
        if (result == MPG123_DONE || atLimit) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            error = ES_ERR_INPUT;
            break;
        }
    }

    if (!stopped) {
        std::unique_lock lock(s.mutex);
        if (s.live && error == ES_ERR_NONE) {
            // What the device holds plays out in real time, however long: the player's poll ends
            // the file once the clock has gone past it (poll). A pause holds it; a stop ends it.
            s.draining = true;
            while (!s.stop && s.mode != ES_MODE_FINISHED) {
                if (s.pauseRequested) {
                    waitInPause(s, lock);
                    continue;
                }
                s.wake.wait(lock, [&s] { return s.stop || s.pauseRequested || s.mode == ES_MODE_FINISHED; });
            }
            s.draining = false;
            stopped = s.mode != ES_MODE_FINISHED;
        }
        if (!stopped || error != ES_ERR_NONE) {
            s.mode = ES_MODE_FINISHED;
            if (error != ES_ERR_NONE) s.error = error;
        }
    }
    // The output callbacks always see the end of what they saw start, a stop included.
    if (settings.toCallbacks) settings.action(0, settings.userData);
    std::lock_guard lock(s.mutex);
    s.threadDone = true;
    s.wake.notify_all();
}

}  // namespace sorvane::esplugin
