#pragma once
/* Entry points of our MP3 decoder module beyond the decoder contract (es_interface.h). The player
 * never binds them; a test (or a host that wants another sound output) looks them up by name.
 * They answer true (1) or false (0) with the module's error code, as the contract's calls do. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The sound output in place of the real outputs in their order: output drivers of the output
 * library, comma-separated ("alsa"), and a device name ("hw:1,0"); NULL or "" for the default. */
typedef int32_t (*ESXSetSoundOutputFn)(intptr_t handle, const char* drivers, const char* device);

/* The time limits in milliseconds: how long the end of a file may wait for the device to play
 * what it holds, how long an output may take no data before it counts as failed, and how long a
 * stop waits for the decode thread. A value of 0 or less keeps the limit as it is. */
typedef int32_t (*ESXSetTimeLimitsFn)(intptr_t handle, int32_t drainMs, int32_t stallMs, int32_t stopMs);

#ifdef __cplusplus
}
#endif
