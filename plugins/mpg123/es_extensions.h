#pragma once
/* Entry points of our MP3 decoder module beyond the decoder contract (es_interface.h). The player
 * never binds them; a test (or a host that wants another sound output) looks them up by name.
 * They answer true (1) or false (0) with the module's error code, as the contract's calls do. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The sound output in place of the sound server and the sound driver ("pulse,alsa"): output
 * drivers of the output library, comma-separated ("alsa"), and a device name ("hw:1,0"); NULL or
 * "" for the default. */
typedef int32_t (*ESXSetSoundOutputFn)(intptr_t handle, const char* drivers, const char* device);

/* The time limits in milliseconds: how long an output may take no data before it counts as failed,
 * how long a stop waits for a playing decode thread, and how long the sound device may take to
 * open before it counts as missing. A value of 0 or less keeps the limit as it is. */
typedef int32_t (*ESXSetTimeLimitsFn)(intptr_t handle, int32_t stallMs, int32_t stopMs, int32_t openMs);

/* What the play thread of an instance is doing: */
enum {
    ESX_PLAY_NONE = 0,     /* no play thread (or an unknown handle) */
    ESX_PLAY_OPENING = 1,  /* opening the sound device */
    ESX_PLAY_RUNNING = 2,  /* decoding and playing */
    ESX_PLAY_PARKED = 3,   /* waiting in a pause */
    ESX_PLAY_STOPPING = 4, /* asked to stop, not yet ended */
    ESX_PLAY_ENDED = 5,    /* ended */
    ESX_PLAY_DRAINING = 6  /* all is written; the device plays it out */
};
/* Unlike the other calls it may come from any thread while the handle lives. */
typedef int32_t (*ESXPlayStateFn)(intptr_t handle);

/* The output library's handles alive in the process, those of abandoned opens included. */
typedef int32_t (*ESXOutputsAliveFn)(void);

/* Whether the length ESGetSize answers is measured to the end of the file (1) or still the
 * estimate from the file's head and size (0); -1 with nothing open. */
typedef int32_t (*ESXLengthMeasuredFn)(intptr_t handle);

/* For tests: while held (hold non-zero), the measuring of a length that starts waits before it
 * reads the file; a close ends the wait. Answers whether they were held before. */
typedef int32_t (*ESXHoldLengthScansFn)(int32_t hold);

/* The measurings of lengths in the process that have not ended. */
typedef int32_t (*ESXLengthScansAliveFn)(void);

/* For tests: a stand-in for the sound device and a clock that stands still until it is moved, for
 * the whole process. While on (on non-zero), a play opened from then on is timed by the test clock
 * and the sound device it opens is the stand-in, which takes every byte at once and plays in real
 * time as the test clock tells it. Switched on, the clock is at 0 and nothing has been taken. */
typedef int32_t (*ESXUseTestSoundFn)(int32_t on);

/* Moves the test clock on by `ms` milliseconds. */
typedef int32_t (*ESXAdvanceTestClockFn)(int32_t ms);

/* While held (hold non-zero), the stand-in's writes wait, as on a device that takes nothing; a
 * write waiting when the hold ends takes its bytes then. */
typedef int32_t (*ESXHoldTestSoundFn)(int32_t hold);

/* What the test sound has seen. */
typedef struct ESXTestSoundState {
    int64_t bytesTaken; /* by the stand-ins since the test sound went on */
    int32_t writesHeld; /* writes waiting in a hold */
    int32_t open;       /* stand-ins not yet closed */
    int64_t clockMs;    /* the test clock */
} ESXTestSoundState;
typedef int32_t (*ESXGetTestSoundStateFn)(ESXTestSoundState* state);

#ifdef __cplusplus
}
#endif
