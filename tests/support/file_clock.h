#pragma once
// The clock the system stamps files with moves by ticks: a read made in the tick of a file's
// last change cannot tell a later change in the same tick, so the ini reader reads such a file
// again each time. A test that counts reads of a file it has just written waits here until that
// tick is over (at most one tick: milliseconds).

#include <sys/stat.h>

#include <string>

#include "platform/fs/file_clock.h"

namespace sorvane::testing {

// Waits until the file clock has passed the change time of `utf8Path`; false when it cannot be asked.
inline bool waitUntilSettled(const std::string& utf8Path) {
    struct stat st {};
    if (::stat(utf8Path.c_str(), &st) != 0) return false;
    for (timespec now{};;) {
        if (::clock_gettime(platform::kFileClock, &now) != 0) return false;
        if (platform::earlier(st.st_ctim, now)) return true;
    }
}

}  // namespace sorvane::testing
