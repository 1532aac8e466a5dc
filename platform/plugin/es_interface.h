#pragma once
/* The contract between the audio player and a decoder module (a shared object "*.esp" in the
 * program folder). A module exports every ES entry point below by name with C linkage; the player
 * binds all of them and refuses a module that lacks one, even one it never calls.
 *
 * Conventions:
 * - Boolean results are int32_t and true when their low byte is non-zero (es_true below).
 *   Boolean arguments are int32_t (0 or 1); Boolean "var" arguments are one byte.
 * - Instance handles and stream data are pointer-sized (intptr_t); user data is void*.
 * - Texts are zero-terminated byte strings; file names are in the file-system encoding (UTF-8).
 * - Positions and lengths are milliseconds; -1 reports a failure.
 * - After a call that answers false (or -1), ESLastError tells why (ES_ERR_* codes, low byte).
 *
 * Written as plain C so that a module can be built without our C++ sources. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Input modes (ESSetInputMode). */
enum { ES_INPUT_FILE = 0, ES_INPUT_CALLBACK = 1 };

/* Output modes (ESSetOutputMode). */
enum { ES_OUTPUT_DEVICE = 0, ES_OUTPUT_FILE = 1, ES_OUTPUT_DIRECT = 2, ES_OUTPUT_CALLBACK = 3 };

/* Error codes of ESLastError; 10 and 11 are also raised by the player itself. */
enum {
    ES_ERR_NONE = 0,
    ES_ERR_NOT_IMPLEMENTED = 1,
    ES_ERR_MODE = 2,
    ES_ERR_INTERNAL = 3,
    ES_ERR_HANDLE = 4,
    ES_ERR_INPUT = 5,
    ES_ERR_OUTPUT = 6,
    ES_ERR_MEMORY = 7,
    ES_ERR_RESOURCES = 8,
    ES_ERR_CALLBACK = 9,
    ES_ERR_LOAD = 10,
    ES_ERR_NOT_INITIALIZED = 11
};

/* Player modes of ESGetPlayerMode as our module reports them; callers rely on 0 and 3 only. */
enum {
    ES_MODE_IDLE = 0,     /* nothing open */
    ES_MODE_OPENED = 1,   /* input opened */
    ES_MODE_READY = 2,    /* output stream ready */
    ES_MODE_FINISHED = 3, /* played to the end (held until close) */
    ES_MODE_PLAYING = 4,
    ES_MODE_PAUSED = 5
};

/* Callbacks handed to the module. The output callbacks take the user data last, the input
 * callbacks first. A module may call them on a thread of its own. */
typedef int32_t (*ESOutputProc)(void* sampleData, int32_t bitsPerSample, int32_t channels, int32_t sampleRate,
                                int32_t size, void* userData);
typedef int32_t (*ESOutputActionProc)(int32_t starting, void* userData);
typedef int32_t (*ESInputOpenProc)(void* userData, intptr_t* streamData, uint8_t* canSeek);
typedef int32_t (*ESInputCloseProc)(void* userData, intptr_t streamData);
typedef int32_t (*ESInputGetSizeProc)(void* userData, intptr_t streamData, int32_t* size);
typedef int32_t (*ESInputSeekProc)(void* userData, intptr_t streamData, int32_t* newPos, int32_t seekMode);
typedef int32_t (*ESInputReadProc)(void* userData, intptr_t streamData, void* buffer, int32_t bytesToRead,
                                   int32_t* bytesRead);

/* The entry points, in the order the player binds them. Each has a pointer type ES<name>Fn. */
#define ES_ENTRY_POINTS(X)                                                                        \
    X(ESInitModule, intptr_t, (void))                                                             \
    X(ESDeInitModule, int32_t, (intptr_t handle))                                                 \
    X(ESOpen, int32_t, (intptr_t handle))                                                         \
    X(ESClose, int32_t, (intptr_t handle))                                                        \
    X(ESPlay, int32_t, (intptr_t handle))                                                         \
    X(ESCanPause, int32_t, (intptr_t handle))                                                     \
    X(ESPause, int32_t, (intptr_t handle))                                                        \
    X(ESResume, int32_t, (intptr_t handle))                                                       \
    X(ESStop, int32_t, (intptr_t handle))                                                         \
    X(ESCanSetPos, int32_t, (intptr_t handle))                                                    \
    X(ESGetPos, int32_t, (intptr_t handle))                                                       \
    X(ESSetPos, int32_t, (intptr_t handle, int32_t position))                                     \
    X(ESGetAbout, int32_t, (char* buffer, int32_t* size))                                         \
    X(ESGetName, int32_t, (char* buffer, int32_t* size))                                          \
    X(ESGetSize, int32_t, (intptr_t handle))                                                      \
    X(ESSetInputMode, int32_t, (intptr_t handle, int32_t mode))                                   \
    X(ESSetOutputMode, int32_t, (intptr_t handle, int32_t mode))                                  \
    X(ESSetInputName, int32_t, (intptr_t handle, const char* name))                               \
    X(ESSetOutputName, int32_t, (intptr_t handle, const char* name))                              \
    X(ESSetOutputDev, int32_t, (intptr_t handle, int32_t device))                                 \
    X(ESGetPlayerMode, int32_t, (intptr_t handle))                                                \
    X(ESLastError, int32_t, (intptr_t handle))                                                    \
    X(ESGetVersion, int32_t, (void))                                                              \
    X(ESSetBuffers, int32_t, (intptr_t handle, int32_t count, int32_t size))                      \
    X(ESSetPriority, int32_t, (intptr_t handle, int32_t priority))                                \
    X(ESSetLimits, int32_t, (intptr_t handle, int32_t startPos, int32_t endPos))                  \
    X(ESSetOutCB, int32_t,                                                                        \
      (intptr_t handle, ESOutputProc output, ESOutputActionProc action, void* userData))          \
    X(ESGetVolume, int32_t, (intptr_t handle, uint32_t * volume))                                 \
    X(ESSetVolume, int32_t, (intptr_t handle, uint32_t volume))                                   \
    X(ESCanSetVolume, int32_t, (intptr_t handle, uint8_t * canSet))                               \
    X(ESGetExts, int32_t, (char* buffer, int32_t* size))                                          \
    X(ESGetInfo1, int32_t, (intptr_t handle, void* info))                                         \
    X(ESGetInfo2, int32_t, (intptr_t handle, void* info))                                         \
    X(ESInitStream, int32_t, (intptr_t handle))                                                   \
    X(ESSetDevNum, int32_t, (intptr_t handle, int32_t device))                                    \
    X(ESSetInCB, int32_t,                                                                         \
      (intptr_t handle, ESInputOpenProc open, ESInputCloseProc close, ESInputGetSizeProc getSize, \
       ESInputSeekProc seek, ESInputReadProc read, void* userData))                               \
    X(ESSetWindow, int32_t, (intptr_t handle, intptr_t window))                                   \
    X(ESUseOutCB, int32_t, (intptr_t handle, int32_t use))                                        \
    X(ESUseEQ, int32_t, (intptr_t handle, int32_t use))                                           \
    X(ESHasEQ, int32_t, (intptr_t handle, uint8_t * hasEQ))                                       \
    X(ESEQ, int32_t, (intptr_t handle, int32_t band, int32_t value))

#define ES_DECLARE_POINTER_TYPE(name, result, params) typedef result(*name##Fn) params;
ES_ENTRY_POINTS(ES_DECLARE_POINTER_TYPE)
#undef ES_DECLARE_POINTER_TYPE

/* A Boolean result as the player reads it. */
static inline int es_true(int32_t result) {
    return (result & 0xFF) != 0;
}

#ifdef __cplusplus
}
#endif
