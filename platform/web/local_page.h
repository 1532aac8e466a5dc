#pragma once
// Whether a local page ("file:" URL) may go to the web engine. A folder, a FIFO, a device or a
// socket is no page: the engine would list the folder, or wait in open() on the FIFO for a writer
// that never comes (holding the process at its end). Such a name is refused with a message that
// names it and the reason.
//
// The question is one status call (stat, which opens nothing). On a mount that does not answer it
// may wait as long as the mount does, so it runs on a thread of its own: the caller waits for it
// at most a bound and refuses what has not answered by then. A call still waiting is joined by the
// next question about the same path, never started twice.

#include <chrono>
#include <optional>
#include <string>

namespace sorvane::platform {

// How long a window waits for the status of a local page.
inline constexpr std::chrono::milliseconds kLocalPageBound{2000};

// The message (Japanese, code page 932) that refuses the local page at `utf8Path`, or nothing when
// it may be loaded: a regular file, or a name whose status the call answers with an error (the
// engine tells a missing or unreadable file itself, on its own page). A status not answered within
// `bound` refuses the page (the file system does not answer).
std::optional<std::string> localPageRefusal(const std::string& utf8Path,
                                            std::chrono::milliseconds bound = kLocalPageBound);

}  // namespace sorvane::platform
