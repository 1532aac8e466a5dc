// A decoder module that decodes nothing: it records each call in its StubState and answers as
// the test tells it. Built twice, once without ESEQ (a module the player must refuse).

#include <string>

#include "tests/programs/launcher-parts/audio/stub_state.h"

// Gives each entry point C linkage and default visibility, so a loader can look it up by its plain
// name even when the module is built with hidden symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One instance per loaded copy of the module; StubGetState hands out its address, so a test reads
// the same object that the entry points write to.
StubState& state() {
    static StubState instance;
    return instance;
}

// Any handle equal to initResult shows as "h", so recorded calls stay the same whatever handle is
// steered; any other value shows as "?" and its number, e.g. 7 gives "?7".
std::string h(intptr_t handle) {
    return handle == state().initResult ? "h" : "?" + std::to_string(handle);
}

// Joins the parts with commas inside parentheses: {"h","0","5"} gives "(h,0,5)", and an empty list
// gives "()".
std::string args(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return "(" + text + ")";
}

// Records `name` + `arguments`; answers false (with the steered code) when it is the failing call.
int32_t answer(const char* name, const std::string& arguments) {
    // The call is recorded before the failure check, so a call steered to fail still appears in
    // calls.
    StubState& s = state();
    s.calls.push_back(name + arguments);
    // A failing call also sets lastError to failCode, which ESLastError then reports; a later
    // success does not reset lastError.
    if (s.failCall == name) {
        s.lastError = s.failCode;
        return 0;
    }
    return 1;
}

// Serves the size-then-copy protocol. With a null buffer it stores the length without the
// terminator in *size; with a buffer, *size must leave room for the terminator. For "Stub decoder"
// (12 bytes) the first call sets 12 and the second needs at least 13. failCall and lastError play
// no part here.
int32_t text(const char* name, const std::string& value, char* buffer, int32_t* size) {
    // Only whether a buffer was given is recorded, never the sizes or the text.
    state().calls.push_back(std::string(name) + (buffer == nullptr ? "(nil)" : "(buffer)"));
    if (state().textsFail || size == nullptr) return 0;
    if (buffer == nullptr) {
        *size = static_cast<int32_t>(value.size());
        return 1;
    }
    // A buffer that is too small fails without updating *size, so the caller is not told the
    // length it needs.
    if (*size < static_cast<int32_t>(value.size()) + 1) return 0;
    value.copy(buffer, value.size());
    buffer[value.size()] = '\0';
    return 1;
}

}  // namespace

STUB_EXPORT StubState* StubGetState(void) {
    return &state();
}

// ESInitModule is recorded but cannot be steered to fail through failCall; a test changes its
// answer through initResult instead.
STUB_EXPORT intptr_t ESInitModule(void) {
    state().calls.push_back("ESInitModule()");
    return state().initResult;
}
STUB_EXPORT int32_t ESDeInitModule(intptr_t handle) {
    return answer("ESDeInitModule", args({h(handle)}));
}
STUB_EXPORT int32_t ESOpen(intptr_t handle) {
    return answer("ESOpen", args({h(handle)}));
}
STUB_EXPORT int32_t ESClose(intptr_t handle) {
    return answer("ESClose", args({h(handle)}));
}
STUB_EXPORT int32_t ESPlay(intptr_t handle) {
    return answer("ESPlay", args({h(handle)}));
}
STUB_EXPORT int32_t ESCanPause(intptr_t handle) {
    return answer("ESCanPause", args({h(handle)}));
}
STUB_EXPORT int32_t ESPause(intptr_t handle) {
    return answer("ESPause", args({h(handle)}));
}
STUB_EXPORT int32_t ESResume(intptr_t handle) {
    return answer("ESResume", args({h(handle)}));
}
STUB_EXPORT int32_t ESStop(intptr_t handle) {
    return answer("ESStop", args({h(handle)}));
}
STUB_EXPORT int32_t ESCanSetPos(intptr_t handle) {
    return answer("ESCanSetPos", args({h(handle)}));
}
STUB_EXPORT int32_t ESGetPos(intptr_t handle) {
    // Answers -1 when the call is steered to fail and the position otherwise; ESGetSize does the
    // same with length.
    return answer("ESGetPos", args({h(handle)})) != 0 ? state().position : -1;
}
STUB_EXPORT int32_t ESSetPos(intptr_t handle, int32_t position) {
    return answer("ESSetPos", args({h(handle), std::to_string(position)}));
}
STUB_EXPORT int32_t ESGetAbout(char* buffer, int32_t* size) {
    return text("ESGetAbout", state().about, buffer, size);
}
STUB_EXPORT int32_t ESGetName(char* buffer, int32_t* size) {
    return text("ESGetName", state().name, buffer, size);
}
STUB_EXPORT int32_t ESGetSize(intptr_t handle) {
    return answer("ESGetSize", args({h(handle)})) != 0 ? state().length : -1;
}
STUB_EXPORT int32_t ESSetInputMode(intptr_t handle, int32_t mode) {
    return answer("ESSetInputMode", args({h(handle), std::to_string(mode)}));
}
STUB_EXPORT int32_t ESSetOutputMode(intptr_t handle, int32_t mode) {
    return answer("ESSetOutputMode", args({h(handle), std::to_string(mode)}));
}
STUB_EXPORT int32_t ESSetInputName(intptr_t handle, const char* name) {
    return answer("ESSetInputName", args({h(handle), name}));
}
STUB_EXPORT int32_t ESSetOutputName(intptr_t handle, const char* name) {
    return answer("ESSetOutputName", args({h(handle), name}));
}
STUB_EXPORT int32_t ESSetOutputDev(intptr_t handle, int32_t device) {
    return answer("ESSetOutputDev", args({h(handle), std::to_string(device)}));
}
STUB_EXPORT int32_t ESGetPlayerMode(intptr_t handle) {
    // ESGetPlayerMode and ESLastError record the call but never fail, so a test can read the error
    // after any failing call.
    state().calls.push_back("ESGetPlayerMode" + args({h(handle)}));
    return state().playerMode;
}
STUB_EXPORT int32_t ESLastError(intptr_t handle) {
    state().calls.push_back("ESLastError" + args({h(handle)}));
    return state().lastError;
}
// The only entry point that records nothing in calls.
STUB_EXPORT int32_t ESGetVersion(void) {
    return state().version;
}
STUB_EXPORT int32_t ESSetBuffers(intptr_t handle, int32_t count, int32_t size) {
    return answer("ESSetBuffers", args({h(handle), std::to_string(count), std::to_string(size)}));
}
STUB_EXPORT int32_t ESSetPriority(intptr_t handle, int32_t priority) {
    return answer("ESSetPriority", args({h(handle), std::to_string(priority)}));
}
STUB_EXPORT int32_t ESSetLimits(intptr_t handle, int32_t startPos, int32_t endPos) {
    return answer("ESSetLimits", args({h(handle), std::to_string(startPos), std::to_string(endPos)}));
}
STUB_EXPORT int32_t ESSetOutCB(intptr_t handle, ESOutputProc output, ESOutputActionProc action, void* user) {
    // The callbacks are stored before answer runs, so they are kept even when ESSetOutCB is
    // steered to fail, and a test can invoke them through the state.
    state().output = output;
    state().action = action;
    state().outputUser = user;
    return answer("ESSetOutCB", args({h(handle)}));
}
STUB_EXPORT int32_t ESGetVolume(intptr_t handle, uint32_t* volume) {
    const int32_t result = answer("ESGetVolume", args({h(handle)}));
    // The out value is written only on success, so a failing ESGetVolume leaves the caller's value
    // untouched.
    if (result != 0) *volume = state().volume;
    return result;
}
STUB_EXPORT int32_t ESSetVolume(intptr_t handle, uint32_t volume) {
    return answer("ESSetVolume", args({h(handle), std::to_string(volume)}));
}
STUB_EXPORT int32_t ESCanSetVolume(intptr_t handle, uint8_t* canSet) {
    *canSet = state().canSetVolume;
    // Here the out value is written before answer, so the caller receives canSetVolume even when
    // the call fails; ESHasEQ behaves the same way.
    return answer("ESCanSetVolume", args({h(handle)}));
}
STUB_EXPORT int32_t ESGetExts(char* buffer, int32_t* size) {
    return text("ESGetExts", state().extensions, buffer, size);
}
STUB_EXPORT int32_t ESGetInfo1(intptr_t handle, void*) {
    return answer("ESGetInfo1", args({h(handle)}));
}
STUB_EXPORT int32_t ESGetInfo2(intptr_t handle, void*) {
    return answer("ESGetInfo2", args({h(handle)}));
}
STUB_EXPORT int32_t ESInitStream(intptr_t handle) {
    return answer("ESInitStream", args({h(handle)}));
}
STUB_EXPORT int32_t ESSetDevNum(intptr_t handle, int32_t device) {
    return answer("ESSetDevNum", args({h(handle), std::to_string(device)}));
}
STUB_EXPORT int32_t ESSetInCB(intptr_t handle, ESInputOpenProc open, ESInputCloseProc close,
                              ESInputGetSizeProc getSize, ESInputSeekProc seek, ESInputReadProc read,
                              void* user) {
    // Like ESSetOutCB, all five input callbacks and the user pointer are stored whatever answer
    // returns.
    StubState& s = state();
    s.inputOpen = open;
    s.inputClose = close;
    s.inputGetSize = getSize;
    s.inputSeek = seek;
    s.inputRead = read;
    s.inputUser = user;
    return answer("ESSetInCB", args({h(handle)}));
}
STUB_EXPORT int32_t ESSetWindow(intptr_t handle, intptr_t window) {
    return answer("ESSetWindow", args({h(handle), std::to_string(window)}));
}
STUB_EXPORT int32_t ESUseOutCB(intptr_t handle, int32_t use) {
    return answer("ESUseOutCB", args({h(handle), std::to_string(use)}));
}
STUB_EXPORT int32_t ESUseEQ(intptr_t handle, int32_t use) {
    return answer("ESUseEQ", args({h(handle), std::to_string(use)}));
}
STUB_EXPORT int32_t ESHasEQ(intptr_t handle, uint8_t* hasEQ) {
    *hasEQ = state().hasEQ;
    return answer("ESHasEQ", args({h(handle)}));
}
#ifndef STUB_WITHOUT_ESEQ
// Compiled only when STUB_WITHOUT_ESEQ is undefined, so the build that defines it exports every
// entry point except ESEQ.
STUB_EXPORT int32_t ESEQ(intptr_t handle, int32_t band, int32_t value) {
    return answer("ESEQ", args({h(handle), std::to_string(band), std::to_string(value)}));
}
#endif
