// The MP3 decoder module through its C entry points: silent frames decoded into a WAV file or to
// the output callbacks, the player states, play limits, the answers to wrong calls, sound systems
// that are missing, broken or never answer, and a device that takes whole files at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/plugin/es_interface.h"
#include "platform/plugin/shared_library.h"
#include "plugins/mpg123/es_extensions.h"
#include "plugins/mpg123/length_scan.h"
#include "tests/plugins/measured_length.h"
#include "tests/plugins/no_sound_system.h"
#include "tests/plugins/silent_mp3.h"
#include "tests/plugins/stand_in_sound.h"
#include "tests/support/build_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

using sorvane::testing::kEventDeadline;
using sorvane::testing::kSamplesPerFrame;
using sorvane::testing::kSilentFrameChannels;
using sorvane::testing::kSilentFrameRate;
using sorvane::testing::readFile;
using sorvane::testing::silentMp3;
using sorvane::testing::TempDir;
using sorvane::testing::waitUntil;

constexpr int kFrameBytesOut = kSilentFrameChannels * 2;  // 16-bit samples

struct Module {
#define ES_MEMBER(name, result, params) name##Fn name = nullptr;
    ES_ENTRY_POINTS(ES_MEMBER)
#undef ES_MEMBER
};

uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

struct WavData {
    bool valid = false;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t declaredBytes = 0;
    std::string samples;
};

// Reads the format and data chunks of a RIFF WAVE file.
WavData parseWav(const std::string& file) {
    WavData wav;
    if (file.size() < 12 || file.compare(0, 4, "RIFF") != 0 || file.compare(8, 4, "WAVE") != 0) return wav;
    std::size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= file.size()) {
        const std::string id = file.substr(at, 4);
        const uint32_t size = le32(file, at + 4);
        if (id == "fmt " && at + 8 + 16 <= file.size()) {
            wav.channels = static_cast<uint16_t>(le32(file, at + 10) & 0xFFFF);
            wav.rate = le32(file, at + 12);
            wav.bits = static_cast<uint16_t>(le32(file, at + 22) & 0xFFFF);
            haveFormat = true;
        } else if (id == "data") {
            wav.declaredBytes = size;
            wav.samples = file.substr(at + 8);
            wav.valid = haveFormat;
            return wav;
        }
        at += 8 + size + (size & 1);
    }
    return wav;
}

class Mpg123ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.load(sorvane::testing::builtFile(MPG123_ESP_PATH))) << library_.error();
#define ES_BIND(name, result, params)                                  \
    module_.name = reinterpret_cast<name##Fn>(library_.symbol(#name)); \
    ASSERT_NE(module_.name, nullptr) << #name;
        ES_ENTRY_POINTS(ES_BIND)
#undef ES_BIND
        handle_ = module_.ESInitModule();
        ASSERT_NE(handle_, 0);
    }

    void TearDown() override {
        if (handle_ != 0) module_.ESDeInitModule(handle_);
    }

    std::string writeMp3(int frames) {
        return dir_.write("in.mp3", silentMp3(frames));
    }

    // Input file and WAV output set, opened and stream ready.
    void openToWav(const std::string& input, const std::string& wav) {
        ASSERT_TRUE(es_true(module_.ESSetInputMode(handle_, ES_INPUT_FILE)));
        ASSERT_TRUE(es_true(module_.ESSetInputName(handle_, input.c_str())));
        ASSERT_TRUE(es_true(module_.ESSetOutputMode(handle_, ES_OUTPUT_FILE)));
        ASSERT_TRUE(es_true(module_.ESSetOutputName(handle_, wav.c_str())));
        ASSERT_TRUE(es_true(module_.ESOpen(handle_))) << module_.ESLastError(handle_);
        ASSERT_TRUE(es_true(module_.ESSetDevNum(handle_, -1)));
        ASSERT_TRUE(es_true(module_.ESInitStream(handle_))) << module_.ESLastError(handle_);
    }

    // Waits until the player mode of `handle` (the fixture's by default) is `mode`.
    ::testing::AssertionResult reachesMode(int32_t mode, intptr_t handle = 0) {
        const intptr_t h = handle != 0 ? handle : handle_;
        return waitUntil([&] { return (module_.ESGetPlayerMode(h) & 0xFF) == mode; },
                         "player mode " + std::to_string(mode));
    }

    template <typename Fn>
    Fn extension(const char* name) {
        auto* found = reinterpret_cast<Fn>(library_.symbol(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    int32_t playState(intptr_t handle = 0) {
        return extension<ESXPlayStateFn>("ESXPlayState")(handle != 0 ? handle : handle_);
    }

    TempDir dir_;
    sorvane::platform::SharedLibrary library_;
    Module module_;
    intptr_t handle_ = 0;
};

TEST_F(Mpg123ModuleTest, SilentFramesPlayIntoAWavFileOfTheirLength) {
    constexpr int kFrames = 20;
    const std::string wav = dir_.file("out.wav");
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_IDLE);
    openToWav(writeMp3(kFrames), wav);
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_READY);

    // The length is known before playing.
    const int32_t lengthMs = kFrames * kSamplesPerFrame * 1000 / kSilentFrameRate;
    EXPECT_EQ(module_.ESGetSize(handle_), lengthMs);
    EXPECT_EQ(module_.ESGetPos(handle_), 0);

    // The player's settings before play are all taken.
    EXPECT_TRUE(es_true(module_.ESSetBuffers(handle_, 8, 8196)));
    EXPECT_TRUE(es_true(module_.ESSetPriority(handle_, 0)));
    EXPECT_TRUE(es_true(module_.ESSetLimits(handle_, 0, 0)));
    uint8_t canSet = 1;
    EXPECT_TRUE(es_true(module_.ESCanSetVolume(handle_, &canSet)));
    EXPECT_EQ(canSet, 0);

    ASSERT_TRUE(es_true(module_.ESPlay(handle_)));
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED));
    EXPECT_EQ(module_.ESGetPos(handle_), lengthMs);
    // Played to the end is held until close; pause and resume leave it so.
    EXPECT_TRUE(es_true(module_.ESPause(handle_)));
    EXPECT_TRUE(es_true(module_.ESResume(handle_)));
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_FINISHED);
    ASSERT_TRUE(es_true(module_.ESClose(handle_)));
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_IDLE);

    const WavData data = parseWav(readFile(wav));
    ASSERT_TRUE(data.valid);
    EXPECT_EQ(data.channels, kSilentFrameChannels);
    EXPECT_EQ(data.rate, static_cast<uint32_t>(kSilentFrameRate));
    EXPECT_EQ(data.bits, 16);
    const std::size_t expected = static_cast<std::size_t>(kFrames) * kSamplesPerFrame * kFrameBytesOut;
    EXPECT_EQ(data.declaredBytes, expected);
    ASSERT_EQ(data.samples.size(), expected);
    EXPECT_EQ(data.samples.find_first_not_of('\0'), std::string::npos) << "silence decodes to zeros";
}

TEST_F(Mpg123ModuleTest, AnOpenReadsOnlyTheHeadOfALargeFileAndItsLengthIsMeasuredApart) {
    const auto measured = extension<ESXLengthMeasuredFn>("ESXLengthMeasured");
    const auto scansAlive = extension<ESXLengthScansAliveFn>("ESXLengthScansAlive");
    const auto hold = extension<ESXHoldLengthScansFn>("ESXHoldLengthScans");
    const int32_t scansBefore = scansAlive();
    const std::string mp3 = dir_.file("large.mp3");
    const int32_t lengthMs = sorvane::testing::writeLargeMp3(mp3, 24000);  // 25 MB

    // The file opens, and its stream gets ready, while the measuring may not read a byte.
    {
        sorvane::testing::HeldLengthScans held(hold);
        openToWav(mp3, dir_.file("out.wav"));
        ASSERT_FALSE(held.timedOut()) << "the open waited for the measure";
        EXPECT_EQ(measured(handle_), 0);
        const int32_t estimate = module_.ESGetSize(handle_);
        EXPECT_GT(estimate, 0) << "a length the player can show at once";
        EXPECT_NE(estimate, lengthMs) << "the whole file was read";
    }
    // Measured, the length is the file's own.
    ASSERT_TRUE(waitUntil([&] { return measured(handle_) == 1; }, "the measured length"));
    EXPECT_EQ(module_.ESGetSize(handle_), lengthMs);
    EXPECT_TRUE(es_true(module_.ESClose(handle_)));
    EXPECT_EQ(measured(handle_), -1);

    // A close ends a measuring that has not started reading, and so does the instance's end.
    sorvane::testing::HeldLengthScans held(hold);
    for (const bool deInit : {false, true}) {
        SCOPED_TRACE(deInit ? "de-init" : "close");
        const intptr_t h = module_.ESInitModule();
        ASSERT_TRUE(es_true(module_.ESSetInputName(h, mp3.c_str())));
        ASSERT_TRUE(es_true(module_.ESOpen(h)));
        EXPECT_EQ(scansAlive(), scansBefore + 1);
        if (!deInit) {
            EXPECT_TRUE(es_true(module_.ESClose(h)));
        }
        EXPECT_EQ(module_.ESDeInitModule(h), 1);
        EXPECT_TRUE(waitUntil([&] { return scansAlive() == scansBefore; }, "the measuring's end"));
    }
    EXPECT_FALSE(held.timedOut());
}

TEST_F(Mpg123ModuleTest, TheMeasuringReadsTheFileAsItWasOpenedAndOnlyAFewRunAtOnce) {
    const auto measured = extension<ESXLengthMeasuredFn>("ESXLengthMeasured");
    const auto scansAlive = extension<ESXLengthScansAliveFn>("ESXLengthScansAlive");
    const auto hold = extension<ESXHoldLengthScansFn>("ESXHoldLengthScans");
    ASSERT_TRUE(waitUntil([&] { return scansAlive() == 0; }, "no measuring left from before"));

    // A file that grows after its open (one still being written) is measured as it was opened.
    const std::string growing = dir_.file("growing.mp3");
    const int32_t lengthMs = sorvane::testing::writeLargeMp3(growing, 2000);
    {
        sorvane::testing::HeldLengthScans held(hold);
        openToWav(growing, dir_.file("out.wav"));
        std::ofstream(growing, std::ios::binary | std::ios::app) << silentMp3(3000, 320);
    }
    ASSERT_TRUE(waitUntil([&] { return measured(handle_) == 1; }, "the measured length"));
    EXPECT_EQ(module_.ESGetSize(handle_), lengthMs);

    // While as many measurings as may run are held, one more file keeps its estimate.
    const std::string mp3 = writeMp3(40);
    std::vector<intptr_t> handles;
    {
        sorvane::testing::HeldLengthScans held(hold);
        for (int i = 0; i <= sorvane::esplugin::LengthScan::kMaxAlive; ++i) {
            handles.push_back(module_.ESInitModule());
            ASSERT_TRUE(es_true(module_.ESSetInputName(handles.back(), mp3.c_str())));
            ASSERT_TRUE(es_true(module_.ESOpen(handles.back())));
        }
        EXPECT_EQ(scansAlive(), sorvane::esplugin::LengthScan::kMaxAlive);
    }
    ASSERT_TRUE(waitUntil([&] { return scansAlive() == 0; }, "the measurings' end"));
    for (std::size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        const bool last = i + 1 == handles.size();
        EXPECT_EQ(measured(handles[i]), last ? 0 : 1);
        EXPECT_EQ(module_.ESGetSize(handles[i]), 40 * kSamplesPerFrame * 1000 / kSilentFrameRate);
        module_.ESDeInitModule(handles[i]);
    }
}

TEST_F(Mpg123ModuleTest, PlayLimitsCutTheOutput) {
    const std::string wav = dir_.file("cut.wav");
    openToWav(writeMp3(40), wav);
    ASSERT_TRUE(es_true(module_.ESSetLimits(handle_, 0, 100)));
    ASSERT_TRUE(es_true(module_.ESPlay(handle_)));
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED));
    EXPECT_EQ(module_.ESGetPos(handle_), 100);
    module_.ESClose(handle_);
    const WavData data = parseWav(readFile(wav));
    ASSERT_TRUE(data.valid);
    EXPECT_EQ(data.declaredBytes, static_cast<uint32_t>(kSilentFrameRate / 10 * kFrameBytesOut));
}

// Counts what the module hands to the output callbacks.
struct CallbackLog {
    std::atomic<int> starts{0};
    std::atomic<int> finishes{0};
    std::atomic<long long> bytes{0};
    std::atomic<int> badFormat{0};
    std::atomic<bool> accept{true};
};

int32_t logOutput(void* data, int32_t bits, int32_t channels, int32_t rate, int32_t size, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    if (data == nullptr || bits != 16 || channels != kSilentFrameChannels || rate != kSilentFrameRate) {
        ++log->badFormat;
    }
    log->bytes += size;
    return log->accept ? 1 : 0;
}

int32_t logAction(int32_t starting, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    ++(starting != 0 ? log->starts : log->finishes);
    return 1;
}

TEST_F(Mpg123ModuleTest, CallbackOutputGetsEverySampleBetweenStartAndFinish) {
    constexpr int kFrames = 12;
    CallbackLog log;
    module_.ESSetOutCB(handle_, &logOutput, &logAction, &log);
    ASSERT_TRUE(es_true(module_.ESSetInputName(handle_, writeMp3(kFrames).c_str())));
    ASSERT_TRUE(es_true(module_.ESSetOutputMode(handle_, ES_OUTPUT_CALLBACK)));
    ASSERT_TRUE(es_true(module_.ESOpen(handle_)));
    ASSERT_TRUE(es_true(module_.ESInitStream(handle_)));

    // Without the player's consent to use the callbacks there is nowhere to play to.
    module_.ESUseOutCB(handle_, 0);
    EXPECT_FALSE(es_true(module_.ESPlay(handle_)));
    EXPECT_EQ(module_.ESLastError(handle_), ES_ERR_CALLBACK);

    module_.ESUseOutCB(handle_, 1);
    ASSERT_TRUE(es_true(module_.ESPlay(handle_)));
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED));
    module_.ESClose(handle_);
    EXPECT_EQ(log.starts, 1);
    EXPECT_EQ(log.finishes, 1);
    EXPECT_EQ(log.badFormat, 0);
    EXPECT_EQ(log.bytes, static_cast<long long>(kFrames) * kSamplesPerFrame * kFrameBytesOut);
}

TEST_F(Mpg123ModuleTest, RefusedOutputDataEndsThePlayWithAnOutputFailure) {
    CallbackLog log;
    log.accept = false;
    module_.ESSetOutCB(handle_, &logOutput, &logAction, &log);
    module_.ESUseOutCB(handle_, 1);
    ASSERT_TRUE(es_true(module_.ESSetInputName(handle_, writeMp3(12).c_str())));
    ASSERT_TRUE(es_true(module_.ESSetOutputMode(handle_, ES_OUTPUT_CALLBACK)));
    ASSERT_TRUE(es_true(module_.ESOpen(handle_)));
    ASSERT_TRUE(es_true(module_.ESInitStream(handle_)));
    ASSERT_TRUE(es_true(module_.ESPlay(handle_)));
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED));
    EXPECT_EQ(module_.ESLastError(handle_), ES_ERR_OUTPUT);
    EXPECT_EQ(log.finishes, 1);
}

// Output that blocks until released, so the play can be caught while it runs. A test that never
// releases it fails instead of hanging: the output lets go after the deadline and says so.
struct Gate {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool heldTooLong = false;
    std::atomic<int> calls{0};
    std::atomic<int> finishes{0};

    void release() {
        std::lock_guard lock(mutex);
        open = true;
        released.notify_all();
    }
};

int32_t gatedOutput(void*, int32_t, int32_t, int32_t, int32_t, void* user) {
    auto* gate = static_cast<Gate*>(user);
    ++gate->calls;
    std::unique_lock lock(gate->mutex);
    if (!gate->released.wait_for(lock, kEventDeadline, [gate] { return gate->open; }))
        gate->heldTooLong = true;
    return 1;
}

int32_t gateAction(int32_t starting, void* user) {
    if (starting == 0) ++static_cast<Gate*>(user)->finishes;
    return 1;
}

class GatedPlayTest : public Mpg123ModuleTest {
protected:
    void TearDown() override {
        EXPECT_FALSE(gate_.heldTooLong) << "the output was never released";
        // A play still caught in the output ends before the gate goes away.
        gate_.release();
        Mpg123ModuleTest::TearDown();
    }

    // Plays a long file to the gated output and waits until the decode thread sits in it.
    void startGated() {
        module_.ESSetOutCB(handle_, &gatedOutput, &gateAction, &gate_);
        module_.ESUseOutCB(handle_, 1);
        ASSERT_TRUE(es_true(module_.ESSetInputName(handle_, writeMp3(kFrames).c_str())));
        ASSERT_TRUE(es_true(module_.ESSetOutputMode(handle_, ES_OUTPUT_CALLBACK)));
        ASSERT_TRUE(es_true(module_.ESOpen(handle_)));
        ASSERT_TRUE(es_true(module_.ESInitStream(handle_)));
        ASSERT_TRUE(es_true(module_.ESPlay(handle_)));
        ASSERT_TRUE(waitUntil([this] { return gate_.calls > 0; }, "the decode thread's first output"));
        ASSERT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_PLAYING);
    }

    static constexpr int kFrames = 400;
    Gate gate_;
};

TEST_F(GatedPlayTest, PauseAndResumeAreIdempotent) {
    startGated();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(es_true(module_.ESPause(handle_)));
        EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_PAUSED);
    }
    gate_.release();
    ASSERT_TRUE(
        waitUntil([this] { return playState() == ESX_PLAY_PARKED; }, "the decode thread waits in the pause"));
    EXPECT_EQ(gate_.calls, 1) << "no output while paused";
    const int32_t pausedAt = module_.ESGetPos(handle_);
    EXPECT_GT(pausedAt, 0);
    EXPECT_LT(pausedAt, module_.ESGetSize(handle_));

    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(es_true(module_.ESResume(handle_)));
        const int32_t mode = module_.ESGetPlayerMode(handle_);
        EXPECT_TRUE(mode == ES_MODE_PLAYING || mode == ES_MODE_FINISHED) << mode;
    }
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED));
    EXPECT_EQ(module_.ESGetPos(handle_), module_.ESGetSize(handle_));
}

TEST_F(GatedPlayTest, CloseStopsAPlayingInstanceAndWaitsForItsThread) {
    startGated();
    // The output lets go once the close has asked the thread to stop; only a close that never
    // stops it could play on.
    const auto state = extension<ESXPlayStateFn>("ESXPlayState");
    bool stopAsked = false;
    std::thread releaser([&] {
        const auto deadline = std::chrono::steady_clock::now() + kEventDeadline;
        while (!(stopAsked = state(handle_) == ESX_PLAY_STOPPING) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate_.release();
    });
    EXPECT_TRUE(es_true(module_.ESClose(handle_)));
    EXPECT_EQ(gate_.finishes, 1) << "the thread had ended when the close came back (no output after it)";
    releaser.join();
    EXPECT_TRUE(stopAsked) << "the close never asked the thread to stop";
    EXPECT_LT(gate_.calls, kFrames / 4) << "the file was not played to its end";
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_IDLE);
    EXPECT_EQ(module_.ESDeInitModule(handle_), 1);
    handle_ = 0;
}

TEST_F(Mpg123ModuleTest, WrongCallsAnswerFalseWithTheirCode) {
    const std::string mp3 = writeMp3(5);
    // A pipe named like a song, with frames in it and a writer that stays: what reads it waits for
    // more for ever.
    const std::string pipe = dir_.file("pipe.mp3");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const int pipeEnds = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(pipeEnds, 0);
    const std::string frames = silentMp3(20);
    ASSERT_EQ(::write(pipeEnds, frames.data(), frames.size()), static_cast<ssize_t>(frames.size()));
    struct Case {
        const char* what;
        std::function<bool(Module&, intptr_t)> call;
        int32_t code;
    };
    const std::vector<Case> cases = {
        {"open without a name", [](Module& m, intptr_t h) { return es_true(m.ESOpen(h)); }, ES_ERR_INPUT},
        {"open a missing file",
         [&](Module& m, intptr_t h) {
             m.ESSetInputName(h, dir_.file("missing.mp3").c_str());
             return es_true(m.ESOpen(h));
         },
         ES_ERR_INPUT},
        {"open a file without frames",
         [&](Module& m, intptr_t h) {
             m.ESSetInputName(h, dir_.write("text.mp3", std::string(3000, 'x')).c_str());
             return es_true(m.ESOpen(h));
         },
         ES_ERR_INPUT},
        {"open a pipe",
         [&](Module& m, intptr_t h) {
             m.ESSetInputName(h, pipe.c_str());
             return es_true(m.ESOpen(h));
         },
         ES_ERR_INPUT},
        {"stream before open", [](Module& m, intptr_t h) { return es_true(m.ESInitStream(h)); }, ES_ERR_MODE},
        {"play before open", [](Module& m, intptr_t h) { return es_true(m.ESPlay(h)); }, ES_ERR_MODE},
        {"pause with nothing open", [](Module& m, intptr_t h) { return es_true(m.ESPause(h)); }, ES_ERR_MODE},
        {"resume with nothing open", [](Module& m, intptr_t h) { return es_true(m.ESResume(h)); },
         ES_ERR_MODE},
        {"position with nothing open", [](Module& m, intptr_t h) { return m.ESGetPos(h) != -1; },
         ES_ERR_MODE},
        {"length with nothing open", [](Module& m, intptr_t h) { return m.ESGetSize(h) != -1; }, ES_ERR_MODE},
        {"input through callbacks",
         [](Module& m, intptr_t h) { return es_true(m.ESSetInputMode(h, ES_INPUT_CALLBACK)); },
         ES_ERR_NOT_IMPLEMENTED},
        {"unknown output mode", [](Module& m, intptr_t h) { return es_true(m.ESSetOutputMode(h, 7)); },
         ES_ERR_MODE},
        {"volume",
         [](Module& m, intptr_t h) {
             uint32_t v = 0;
             return es_true(m.ESGetVolume(h, &v));
         },
         ES_ERR_NOT_IMPLEMENTED},
        {"equaliser on", [](Module& m, intptr_t h) { return es_true(m.ESUseEQ(h, 1)); },
         ES_ERR_NOT_IMPLEMENTED},
        {"file output without a name",
         [&](Module& m, intptr_t h) {
             m.ESSetInputName(h, mp3.c_str());
             m.ESSetOutputMode(h, ES_OUTPUT_FILE);
             m.ESSetOutputName(h, "");
             return es_true(m.ESOpen(h)) && es_true(m.ESInitStream(h));
         },
         ES_ERR_OUTPUT},
        {"open twice",
         [&](Module& m, intptr_t h) {
             m.ESSetInputName(h, mp3.c_str());
             return es_true(m.ESOpen(h)) && es_true(m.ESOpen(h));
         },
         ES_ERR_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const intptr_t h = module_.ESInitModule();
        ASSERT_NE(h, 0);
        EXPECT_FALSE(c.call(module_, h));
        EXPECT_EQ(module_.ESLastError(h), c.code);
        module_.ESDeInitModule(h);
    }
    ::close(pipeEnds);
    // A handle the module never gave.
    int notAnInstance = 0;
    const auto bogus = reinterpret_cast<intptr_t>(&notAnInstance);
    EXPECT_FALSE(es_true(module_.ESOpen(bogus)));
    EXPECT_EQ(module_.ESGetPos(bogus), -1);
    EXPECT_EQ(module_.ESLastError(bogus), ES_ERR_HANDLE);
}

TEST_F(Mpg123ModuleTest, ADeviceThatDoesNotOpenIsAnOutputErrorAndOneThatTakesTheSoundIsNone) {
    const auto setOutput = extension<ESXSetSoundOutputFn>("ESXSetSoundOutput");
    // A device that does not exist; and one that takes the sound at once and plays nothing, which
    // still plays the file in its time (about a tenth of a second). The device is opened by the
    // play thread: the play starts either way.
    struct Case {
        const char* device;
        int32_t error;
    };
    const std::string mp3 = writeMp3(4);
    for (const Case& c : {Case{"hw:97,3", ES_ERR_OUTPUT}, Case{"null", ES_ERR_NONE}}) {
        SCOPED_TRACE(c.device);
        const intptr_t h = module_.ESInitModule();
        ASSERT_TRUE(es_true(setOutput(h, "alsa", c.device)));
        ASSERT_TRUE(es_true(module_.ESSetInputName(h, mp3.c_str())));
        ASSERT_TRUE(es_true(module_.ESSetOutputMode(h, ES_OUTPUT_DEVICE)));
        ASSERT_TRUE(es_true(module_.ESOpen(h)));
        ASSERT_TRUE(es_true(module_.ESInitStream(h))) << module_.ESLastError(h);
        ASSERT_TRUE(es_true(module_.ESPlay(h)));
        EXPECT_TRUE(reachesMode(ES_MODE_FINISHED, h));
        EXPECT_EQ(module_.ESLastError(h), c.error);
        if (c.error == ES_ERR_NONE) {
            EXPECT_EQ(module_.ESGetPos(h), module_.ESGetSize(h));
        }
        EXPECT_EQ(module_.ESDeInitModule(h), 1);
    }
}

// Plays `mp3` on the default sound output of a new instance; the instance's handle.
intptr_t playOnTheSoundSystem(Module& module, const std::string& mp3) {
    const intptr_t h = module.ESInitModule();
    EXPECT_TRUE(es_true(module.ESSetInputName(h, mp3.c_str())));
    EXPECT_TRUE(es_true(module.ESSetOutputMode(h, ES_OUTPUT_DEVICE)));
    EXPECT_TRUE(es_true(module.ESOpen(h)));
    EXPECT_TRUE(es_true(module.ESSetDevNum(h, -1)));
    EXPECT_TRUE(es_true(module.ESInitStream(h))) << "the device is not opened by the caller";
    EXPECT_TRUE(es_true(module.ESPlay(h)));
    return h;
}

TEST_F(Mpg123ModuleTest, WithoutASoundServerAndWithABrokenDriverConfigurationThereIsNoDevice) {
    // Among the output library's modules, some abort the process on a broken driver configuration:
    // none of them may be tried.
    const std::string mp3 = writeMp3(40);
    const std::string noServer = "unix:" + dir_.file("no-server");
    for (const std::string& config : {dir_.file("missing.conf"), dir_.write("empty.conf", "")}) {
        SCOPED_TRACE(config);
        const sorvane::testing::NoSoundSystem sound(noServer, config);
        const intptr_t h = playOnTheSoundSystem(module_, mp3);
        EXPECT_TRUE(reachesMode(ES_MODE_FINISHED, h));
        EXPECT_EQ(module_.ESLastError(h), ES_ERR_OUTPUT);
        EXPECT_EQ(module_.ESDeInitModule(h), 1);
    }
}

TEST_F(Mpg123ModuleTest, ASoundServerThatNeverAnswersHoldsOnlyThePlayThread) {
    const auto setLimits = extension<ESXSetTimeLimitsFn>("ESXSetTimeLimits");
    const auto outputsAlive = extension<ESXOutputsAliveFn>("ESXOutputsAlive");
    const int32_t outputsBefore = outputsAlive();
    sorvane::testing::SilentSoundServer server;
    const sorvane::testing::NoSoundSystem sound(server.address(), dir_.file("missing.conf"));
    const intptr_t h = module_.ESInitModule();
    ASSERT_TRUE(es_true(setLimits(h, 0, 0, 300)));  // a short open limit
    const std::string mp3 = writeMp3(40);
    ASSERT_TRUE(es_true(module_.ESSetInputName(h, mp3.c_str())));
    ASSERT_TRUE(es_true(module_.ESOpen(h)));
    ASSERT_TRUE(es_true(module_.ESInitStream(h)));
    ASSERT_TRUE(es_true(module_.ESPlay(h)));
    ASSERT_TRUE(
        waitUntil([&] { return server.acceptWaiting() > 0; }, "the play thread's connection to the server"));

    // Not open within the limit: no device.
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED, h));
    EXPECT_EQ(module_.ESLastError(h), ES_ERR_OUTPUT);
    // Close and de-init come back while the open still waits for the server.
    EXPECT_TRUE(es_true(module_.ESClose(h)));
    EXPECT_EQ(module_.ESDeInitModule(h), 1);
    EXPECT_TRUE(server.connectionsHeld()) << "the open was waited for";

    // Once the library gives the open back, its thread frees what it opened.
    server.closeAll();
    EXPECT_TRUE(
        waitUntil([&] { return outputsAlive() <= outputsBefore; }, "the abandoned open frees its output"));
}

TEST_F(GatedPlayTest, AnOutputThatTakesNothingIsAnOutputErrorAndTheStopDoesNotWaitForIt) {
    ASSERT_TRUE(
        es_true(extension<ESXSetTimeLimitsFn>("ESXSetTimeLimits")(handle_, 300, 50, 0)));  // stall, stop
    startGated();
    // The output callback does not return: after the stall limit the file counts as ended.
    ASSERT_TRUE(reachesMode(ES_MODE_FINISHED));
    EXPECT_EQ(module_.ESLastError(handle_), ES_ERR_OUTPUT);
    EXPECT_EQ(gate_.calls, 1);
    // Closing and de-initialising come back while the output still holds the thread.
    EXPECT_TRUE(es_true(module_.ESClose(handle_)));
    EXPECT_EQ(module_.ESDeInitModule(handle_), 1);
    handle_ = 0;
    EXPECT_EQ(gate_.finishes, 0);
    // Let go, the thread ends on its own and closes its side of the output.
    gate_.release();
    EXPECT_TRUE(waitUntil([this] { return gate_.finishes == 1; }, "the left thread's end"));
    EXPECT_EQ(gate_.calls, 1);
}

// The module's stand-in for the sound device, which takes a whole file at once, and the clock the
// plays are timed by, which moves only when the test moves it.
class StandInDeviceTest : public Mpg123ModuleTest {
protected:
    void SetUp() override {
        Mpg123ModuleTest::SetUp();
        sound_.emplace(library_);
    }
    void TearDown() override {
        Mpg123ModuleTest::TearDown();
        sound_.reset();
    }

    ESXTestSoundState state() const { return sound_->state(); }
    void advance(int32_t ms) const { sound_->advance(ms); }

    // A silent file of `frames` frames, its name after its number.
    std::string song(int frames) { return dir_.write(std::to_string(frames) + ".mp3", silentMp3(frames)); }
    static long long bytesOf(int frames) {
        return static_cast<long long>(frames) * kSamplesPerFrame * kFrameBytesOut;
    }

    // Plays `mp3` on the stand-in as the player plays each file of a list: the player closed when
    // it holds a file, then the next opened, its device readied and played. Answers once all of it
    // was written and the device plays it out, `taken` bytes taken in all.
    ::testing::AssertionResult playWhole(const std::string& mp3, long long taken) {
        if (module_.ESGetPlayerMode(handle_) != ES_MODE_IDLE) module_.ESClose(handle_);
        if (!es_true(module_.ESSetInputName(handle_, mp3.c_str())) || !es_true(module_.ESOpen(handle_)) ||
            !es_true(module_.ESSetDevNum(handle_, -1)) || !es_true(module_.ESInitStream(handle_)) ||
            !es_true(module_.ESPlay(handle_))) {
            return ::testing::AssertionFailure() << "did not play: " << module_.ESLastError(handle_);
        }
        return waitUntil([&] { return state().bytesTaken == taken && playState() == ESX_PLAY_DRAINING; },
                         "the whole file written");
    }

    std::optional<sorvane::testing::StandInSound> sound_;
};

TEST_F(StandInDeviceTest, EachFileOfAListPlaysToItsEndInItsTimeAndTheListGoesOn) {
    // 8, 12 and 30 seconds (and a little more: whole frames), taken by the device at once.
    struct File {
        int frames;
        int32_t lengthMs;
    };
    const std::vector<File> files{{307, 8019}, {460, 12016}, {1149, 30014}};
    long long taken = 0;
    for (const File& file : files) {
        SCOPED_TRACE(file.lengthMs);
        taken += bytesOf(file.frames);
        ASSERT_TRUE(playWhole(song(file.frames), taken));
        EXPECT_EQ(module_.ESGetSize(handle_), file.lengthMs);
        EXPECT_EQ(module_.ESGetPos(handle_), 0) << "nothing has played yet";

        // The position follows the clock; a pause stands still, however long, and is not counted.
        advance(6000);
        EXPECT_EQ(module_.ESGetPos(handle_), 6000);
        ASSERT_TRUE(es_true(module_.ESPause(handle_)));
        advance(60000);
        EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_PAUSED);
        EXPECT_EQ(module_.ESGetPos(handle_), 6000);
        ASSERT_TRUE(es_true(module_.ESResume(handle_)));
        advance(file.lengthMs - 6000 - 1);
        EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_PLAYING) << "ended before its time";
        EXPECT_EQ(module_.ESLastError(handle_), ES_ERR_NONE);

        // Its last millisecond played: the file has ended, and well.
        advance(1);
        EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_FINISHED);
        EXPECT_EQ(module_.ESLastError(handle_), ES_ERR_NONE);
        EXPECT_EQ(module_.ESGetPos(handle_), file.lengthMs);
    }
    EXPECT_EQ(state().clockMs, 8019 + 12016 + 30014 + 3 * 60000);
    ASSERT_TRUE(es_true(module_.ESClose(handle_)));
    EXPECT_EQ(state().open, 0);
}

TEST_F(StandInDeviceTest, ACloseOrTheInstancesEndEndsThePlayingOutAtOnce) {
    const std::string mp3 = song(1149);  // 30 seconds
    for (const bool deInit : {false, true}) {
        SCOPED_TRACE(deInit ? "de-init" : "close");
        ASSERT_TRUE(playWhole(mp3, bytesOf(1149) * (deInit ? 2 : 1)));
        advance(10000);
        ASSERT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_PLAYING);
        // The clock stands still: only the stop ends the wait. A thread left waiting would keep
        // its device open.
        if (deInit) {
            EXPECT_EQ(module_.ESDeInitModule(handle_), 1);
            handle_ = 0;
        } else {
            EXPECT_TRUE(es_true(module_.ESClose(handle_)));
            EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_IDLE);
        }
        EXPECT_EQ(state().open, 0) << "the play thread had not ended when the stop came back";
    }
}

TEST_F(StandInDeviceTest, AWriteThatStallsPastTheLimitIsStillAnOutputError) {
    sound_->hold(true);
    ASSERT_TRUE(es_true(module_.ESSetInputName(handle_, song(307).c_str())));
    ASSERT_TRUE(es_true(module_.ESOpen(handle_)));
    ASSERT_TRUE(es_true(module_.ESInitStream(handle_)));
    ASSERT_TRUE(es_true(module_.ESPlay(handle_)));
    ASSERT_TRUE(waitUntil([&] { return state().writesHeld == 1; }, "the first write held"));
    // At the limit (10 seconds) the device may still take it; past the limit it is missing.
    advance(10000);
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_PLAYING);
    advance(1);
    EXPECT_EQ(module_.ESGetPlayerMode(handle_), ES_MODE_FINISHED);
    EXPECT_EQ(module_.ESLastError(handle_), ES_ERR_OUTPUT);
    EXPECT_EQ(module_.ESGetPos(handle_), 0);
    sound_->hold(false);
    EXPECT_TRUE(es_true(module_.ESClose(handle_)));
    EXPECT_EQ(state().open, 0);
}

TEST_F(Mpg123ModuleTest, TextsFollowTheLengthThenBufferProtocol) {
    for (ESGetNameFn call : {module_.ESGetName, module_.ESGetAbout, module_.ESGetExts}) {
        int32_t size = -1;
        ASSERT_TRUE(es_true(call(nullptr, &size)));
        ASSERT_GT(size, 0);
        std::string buffer(static_cast<std::size_t>(size) + 1, '\x7f');
        int32_t small = size;  // one byte short of the terminating zero
        EXPECT_FALSE(es_true(call(buffer.data(), &small)));
        int32_t room = size + 1;
        ASSERT_TRUE(es_true(call(buffer.data(), &room)));
        EXPECT_EQ(std::strlen(buffer.c_str()), static_cast<std::size_t>(size));
    }
    std::string exts(64, '\0');
    int32_t room = 64;
    ASSERT_TRUE(es_true(module_.ESGetExts(exts.data(), &room)));
    EXPECT_NE(std::string(exts.c_str()).find(".MP3"), std::string::npos);
    EXPECT_GT(module_.ESGetVersion(), 0);
}

}  // namespace
