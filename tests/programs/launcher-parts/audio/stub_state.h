#pragma once
// What the stub decoder module records and how a test steers it. The stub exports
// StubGetState() besides the ES entry points; a test loads the same file and reaches the state
// the player's calls change.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plugin/es_interface.h"

struct StubState {
    // Steering.
    intptr_t initResult = 0x5150;  // what ESInitModule answers
    std::string failCall;          // the entry point that answers false (or -1)
    int32_t failCode = ES_ERR_INTERNAL;
    int32_t playerMode = ES_MODE_IDLE;
    int32_t position = 0;
    int32_t length = 0;
    uint32_t volume = 0;
    uint8_t canSetVolume = 0;
    uint8_t hasEQ = 0;
    bool textsFail = false;
    std::string name = "Stub decoder";
    std::string about = "Records every call";
    std::string extensions = ".mp3;.Wav";
    int32_t version = 0x0203;

    // Recorded.
    std::vector<std::string> calls;  // "ESOpen(h)", "ESSetLimits(h,0,5)", ...
    int32_t lastError = ES_ERR_NONE;
    ESOutputProc output = nullptr;
    ESOutputActionProc action = nullptr;
    void* outputUser = nullptr;
    ESInputOpenProc inputOpen = nullptr;
    ESInputCloseProc inputClose = nullptr;
    ESInputGetSizeProc inputGetSize = nullptr;
    ESInputSeekProc inputSeek = nullptr;
    ESInputReadProc inputRead = nullptr;
    void* inputUser = nullptr;
};

extern "C" {
typedef StubState* (*StubGetStateFn)(void);
}
