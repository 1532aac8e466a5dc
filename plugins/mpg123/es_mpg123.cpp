// The exported entry points of the MP3 decoder module. A handle is the address of a
// DecoderInstance; calls with a handle this module did not give answer false (or -1) and
// ESLastError then reports an invalid handle.

#include <mpg123.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/plugin/es_interface.h"
#include "plugins/mpg123/decoder_instance.h"
#include "plugins/mpg123/es_extensions.h"
#include "plugins/mpg123/sound_output.h"
#include "plugins/mpg123/test_sound.h"

// Makes each marked entry point visible from outside the shared object, so a host can look it up
// by name.
#define ES_EXPORT __attribute__((visibility("default")))

extern "C" {
// Expanded once per entry that ES_ENTRY_POINTS lists, so the contract's declarations all carry
// ES_EXPORT and C linkage without being written out by hand.
#define ES_DECLARE_EXPORT(name, result, params) ES_EXPORT result name params;
ES_ENTRY_POINTS(ES_DECLARE_EXPORT)
#undef ES_DECLARE_EXPORT
ES_EXPORT int32_t ESXSetSoundOutput(intptr_t handle, const char* drivers, const char* device);
ES_EXPORT int32_t ESXSetTimeLimits(intptr_t handle, int32_t stallMs, int32_t stopMs, int32_t openMs);
ES_EXPORT int32_t ESXPlayState(intptr_t handle);
ES_EXPORT int32_t ESXOutputsAlive(void);
ES_EXPORT int32_t ESXLengthMeasured(intptr_t handle);
ES_EXPORT int32_t ESXHoldLengthScans(int32_t hold);
ES_EXPORT int32_t ESXLengthScansAlive(void);
ES_EXPORT int32_t ESXUseTestSound(int32_t on);
ES_EXPORT int32_t ESXAdvanceTestClock(int32_t ms);
ES_EXPORT int32_t ESXHoldTestSound(int32_t hold);
ES_EXPORT int32_t ESXGetTestSoundState(ESXTestSoundState* state);
}

namespace {

using sorvane::esplugin::DecoderInstance;

constexpr const char* kName = "mpg123 MPEG audio decoder";
constexpr const char* kAbout =
    "MPEG audio layer 1, 2 and 3 decoder (libmpg123), played on the default sound device or written "
    "to a WAV file (libout123)";
constexpr const char* kExtensions = ".MP3;.MP2;.MP1";
constexpr int32_t kVersion = 0x00010000;  // 1.0

// The handles the module has given out and not yet taken back; every call checks against this set
// before it uses a handle.
struct Registry {
    std::mutex mutex;
    std::set<DecoderInstance*> live;
};

// A function-local static, so the registry is built on first use from whichever thread calls
// first.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Looks the address up in the set under the registry's mutex, so an unknown or already freed
// handle gives nullptr and is never dereferenced.
DecoderInstance* find(intptr_t handle) {
    auto* instance = reinterpret_cast<DecoderInstance*>(handle);
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.live.count(instance) != 0 ? instance : nullptr;
}

// The contract's calls answer 1 for true and 0 for false.
int32_t answer(bool ok) {
    return ok ? 1 : 0;
}

// Runs `call` on the instance, false for an unknown handle.
template <typename Call>
int32_t withInstance(intptr_t handle, Call call) {
    DecoderInstance* instance = find(handle);
    return instance != nullptr ? answer(call(*instance)) : 0;
}

// Records ES_ERR_NOT_IMPLEMENTED as the instance's last error and answers whatever fail gives
// back; an unknown handle answers 0.
int32_t notImplemented(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.fail(ES_ERR_NOT_IMPLEMENTED); });
}

// The text protocol: a call without a buffer asks for the length; the second call gives a buffer
// of that length + 1 with its size in *size.
int32_t giveText(const char* text, char* buffer, int32_t* size) {
    // Without somewhere to report a length there is nothing to answer.
    if (size == nullptr) return 0;
    const auto length = static_cast<int32_t>(std::strlen(text));
    // A first call without a buffer only reports the length. For kExtensions that is 14, since
    // ".MP3;.MP2;.MP1" has 5 + 5 + 4 characters.
    if (buffer == nullptr) {
        *size = length;
        return 1;
    }
    // The buffer must also hold the terminator. With a size of 14 the call answers 0 and reports
    // 14 again; with a size of 15 it copies all 15 bytes.
    if (*size < length + 1) {
        *size = length;
        return 0;
    }
    std::memcpy(buffer, text, static_cast<std::size_t>(length) + 1);
    return 1;
}

}  // namespace

extern "C" {

intptr_t ESInitModule(void) {
    static std::once_flag libraryReady;
    // mpg123_init runs once per process, before the first instance exists, however many instances
    // are made and from whichever threads.
    std::call_once(libraryReady, [] { mpg123_init(); });
    auto instance = std::make_unique<DecoderInstance>();
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The instance is registered before its address is handed out, so the handle is valid from the
    // host's very first call.
    r.live.insert(instance.get());
    // release hands ownership to the handle. Only ESDeInitModule takes it back and frees the
    // instance.
    return reinterpret_cast<intptr_t>(instance.release());
}

int32_t ESDeInitModule(intptr_t handle) {
    std::unique_ptr<DecoderInstance> instance;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto* address = reinterpret_cast<DecoderInstance*>(handle);
        // Erasing under the lock makes a second deinit of the same handle answer 0, and any later
        // lookup fails.
        if (r.live.erase(address) == 0) return 0;
        // Ownership is taken while the lock is held, but the instance is destroyed after the lock
        // is released. The destructor may wait up to the stop limit, and during that wait lookups
        // of other handles are not blocked.
        instance.reset(address);
    }
    instance.reset();  // stops and joins the decode thread, closes input and output
    return 1;
}

int32_t ESOpen(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.open(); });
}

int32_t ESClose(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.close(); });
}

int32_t ESPlay(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.play(); });
}

int32_t ESCanPause(intptr_t handle) {
    // Pausing is always offered for a known handle.
    return withInstance(handle, [](DecoderInstance&) { return true; });
}

int32_t ESPause(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.pause(); });
}

int32_t ESResume(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.resume(); });
}

int32_t ESStop(intptr_t handle) {
    return notImplemented(handle);
}

int32_t ESCanSetPos(intptr_t handle) {
    // Answers 0 without calling fail, so lastError() keeps whatever it held before.
    return withInstance(handle, [](DecoderInstance&) { return false; });
}

int32_t ESGetPos(intptr_t handle) {
    DecoderInstance* instance = find(handle);
    // Answers -1 for an unknown handle, the same value position() uses for a failure.
    return instance != nullptr ? instance->position() : -1;
}

int32_t ESSetPos(intptr_t handle, int32_t) {
    return notImplemented(handle);
}

int32_t ESGetAbout(char* buffer, int32_t* size) {
    return giveText(kAbout, buffer, size);
}

int32_t ESGetName(char* buffer, int32_t* size) {
    return giveText(kName, buffer, size);
}

int32_t ESGetSize(intptr_t handle) {
    DecoderInstance* instance = find(handle);
    // Answers -1 for an unknown handle. Otherwise it gives the estimate or the measured length,
    // whichever length() holds at the moment.
    return instance != nullptr ? instance->length() : -1;
}

int32_t ESSetInputMode(intptr_t handle, int32_t mode) {
    return withInstance(handle, [mode](DecoderInstance& d) { return d.setInputMode(mode); });
}

int32_t ESSetOutputMode(intptr_t handle, int32_t mode) {
    return withInstance(handle, [mode](DecoderInstance& d) { return d.setOutputMode(mode); });
}

int32_t ESSetInputName(intptr_t handle, const char* name) {
    return withInstance(handle, [name](DecoderInstance& d) { return d.setInputName(name); });
}

int32_t ESSetOutputName(intptr_t handle, const char* name) {
    return withInstance(handle, [name](DecoderInstance& d) { return d.setOutputName(name); });
}

int32_t ESSetOutputDev(intptr_t handle, int32_t) {
    return notImplemented(handle);
}

int32_t ESGetPlayerMode(intptr_t handle) {
    DecoderInstance* instance = find(handle);
    // An unknown handle reads as idle, so a player polling a freed handle sees nothing playing.
    return instance != nullptr ? instance->playerMode() : ES_MODE_IDLE;
}

int32_t ESLastError(intptr_t handle) {
    DecoderInstance* instance = find(handle);
    // Unknown handles cannot hold an error of their own, so ES_ERR_HANDLE is reported for them.
    return instance != nullptr ? instance->lastError() : ES_ERR_HANDLE;
}

int32_t ESGetVersion(void) {
    return kVersion;
}

int32_t ESSetBuffers(intptr_t handle, int32_t count, int32_t size) {
    return withInstance(handle, [count, size](DecoderInstance& d) { return d.setBuffers(count, size); });
}

int32_t ESSetPriority(intptr_t handle, int32_t priority) {
    return withInstance(handle, [priority](DecoderInstance& d) { return d.setPriority(priority); });
}

int32_t ESSetLimits(intptr_t handle, int32_t startPos, int32_t endPos) {
    return withInstance(handle,
                        [startPos, endPos](DecoderInstance& d) { return d.setLimits(startPos, endPos); });
}

int32_t ESSetOutCB(intptr_t handle, ESOutputProc output, ESOutputActionProc action, void* userData) {
    return withInstance(handle, [=](DecoderInstance& d) {
        d.setOutputCallbacks(output, action, userData);
        return true;
    });
}

int32_t ESGetVolume(intptr_t handle, uint32_t*) {
    return notImplemented(handle);
}

int32_t ESSetVolume(intptr_t handle, uint32_t) {
    return notImplemented(handle);
}

int32_t ESCanSetVolume(intptr_t handle, uint8_t* canSet) {
    // The volume belongs to the system's mixer: the player is told it cannot set it.
    return withInstance(handle, [canSet](DecoderInstance&) {
        if (canSet != nullptr) *canSet = 0;
        return true;
    });
}

int32_t ESGetExts(char* buffer, int32_t* size) {
    return giveText(kExtensions, buffer, size);
}

int32_t ESGetInfo1(intptr_t handle, void*) {
    return notImplemented(handle);
}

int32_t ESGetInfo2(intptr_t handle, void*) {
    return notImplemented(handle);
}

int32_t ESInitStream(intptr_t handle) {
    return withInstance(handle, [](DecoderInstance& d) { return d.initStream(); });
}

int32_t ESSetDevNum(intptr_t handle, int32_t device) {
    return withInstance(handle, [device](DecoderInstance& d) { return d.setDevice(device); });
}

int32_t ESSetInCB(intptr_t handle, ESInputOpenProc, ESInputCloseProc, ESInputGetSizeProc, ESInputSeekProc,
                  ESInputReadProc, void*) {
    // Input through callbacks is not offered (ESSetInputMode refuses it); the call is accepted.
    return withInstance(handle, [](DecoderInstance&) { return true; });
}

int32_t ESSetWindow(intptr_t handle, intptr_t) {
    return withInstance(handle, [](DecoderInstance&) { return true; });
}

int32_t ESUseOutCB(intptr_t handle, int32_t use) {
    return withInstance(handle, [use](DecoderInstance& d) {
        // Only the low byte of `use` counts: 0x100 switches the callbacks off, and 0x101 switches
        // them on.
        d.useOutputCallbacks((use & 0xFF) != 0);
        return true;
    });
}

int32_t ESUseEQ(intptr_t handle, int32_t use) {
    return withInstance(handle, [use](DecoderInstance& d) {
        // Switching the equalizer off always succeeds. Switching it on records
        // ES_ERR_NOT_IMPLEMENTED, and again only the low byte counts.
        return (use & 0xFF) == 0 ? true : d.fail(ES_ERR_NOT_IMPLEMENTED);
    });
}

int32_t ESHasEQ(intptr_t handle, uint8_t* hasEQ) {
    return withInstance(handle, [hasEQ](DecoderInstance&) {
        // Reports that no equalizer exists; a null pointer is skipped and the call still answers
        // 1.
        if (hasEQ != nullptr) *hasEQ = 0;
        return true;
    });
}

int32_t ESEQ(intptr_t handle, int32_t, int32_t) {
    return notImplemented(handle);
}

int32_t ESXSetSoundOutput(intptr_t handle, const char* drivers, const char* device) {
    return withInstance(handle, [drivers, device](DecoderInstance& d) {
        d.setSoundOutput(drivers, device);
        return true;
    });
}

int32_t ESXSetTimeLimits(intptr_t handle, int32_t stallMs, int32_t stopMs, int32_t openMs) {
    return withInstance(handle, [=](DecoderInstance& d) {
        // The limits are read, changed and written back, so a value of 0 or less leaves that limit
        // as it was. For example, (0, 500, -1) changes only the stop limit, to 500 ms.
        sorvane::esplugin::TimeLimits limits = d.timeLimits();
        if (stallMs > 0) limits.stallMs = stallMs;
        if (stopMs > 0) limits.stopMs = stopMs;
        if (openMs > 0) limits.openMs = openMs;
        d.setTimeLimits(limits);
        return true;
    });
}

int32_t ESXPlayState(intptr_t handle) {
    DecoderInstance* instance = find(handle);
    // Allowed from any thread: find takes the registry's lock, and an unknown handle answers
    // ESX_PLAY_NONE.
    return instance != nullptr ? instance->playState() : ESX_PLAY_NONE;
}

int32_t ESXOutputsAlive(void) {
    // Counts every output-library handle in the process, those of abandoned opens included, so it
    // needs no instance.
    return sorvane::esplugin::OutputsAlive();
}

int32_t ESXLengthMeasured(intptr_t handle) {
    DecoderInstance* instance = find(handle);
    return instance != nullptr ? instance->lengthMeasured() : -1;
}

int32_t ESXHoldLengthScans(int32_t hold) {
    // Answers whether the scans were held before this call, not whether the call succeeded.
    return answer(sorvane::esplugin::HoldLengthScans(hold != 0));
}

int32_t ESXLengthScansAlive(void) {
    return sorvane::esplugin::LengthScansAlive();
}

int32_t ESXUseTestSound(int32_t on) {
    // Applies to the whole process and answers 1 whether the test sound was on before or not.
    sorvane::esplugin::testsound::setEnabled(on != 0);
    return 1;
}

int32_t ESXAdvanceTestClock(int32_t ms) {
    // A negative step is refused, so the test clock never runs backwards.
    if (ms < 0) return 0;
    sorvane::esplugin::testsound::advance(std::chrono::milliseconds(ms));
    return 1;
}

int32_t ESXHoldTestSound(int32_t hold) {
    sorvane::esplugin::testsound::hold(hold != 0);
    return 1;
}

int32_t ESXGetTestSoundState(ESXTestSoundState* state) {
    if (state == nullptr) return 0;
    const sorvane::esplugin::testsound::State now = sorvane::esplugin::testsound::state();
    *state = ESXTestSoundState{now.bytesTaken, now.writesHeld, now.open, now.clockMs};
    return 1;
}

}  // extern "C"
