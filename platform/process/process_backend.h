#pragma once
// The replaceable back end that really starts processes. Every outside process of the suite is
// started through the current back end; tests install a recording one with ScopedProcessBackend.

#include <string>
#include <utility>
#include <vector>

namespace sorvane::platform {

// The outcome of a start.
struct StartResult {
    bool ok = false;
    // Why the start failed, for the user under a line that names the program (code page 932, in
    // Japanese): the reason from the one table, or the folder the program could not start in with
    // its reason; "" when ok.
    std::string error;
    // startAndWait only: the exit code of the process (-1 when it was ended by a signal).
    int exitCode = 0;
    // The system's error number behind the failure (0 when there is none).
    int errorNumber = 0;
    // The failure in the system's words (UTF-8), for the trace.
    std::string detail;

    static StartResult success(int exitCode = 0) { return StartResult{true, {}, exitCode, 0, {}}; }
    static StartResult failure(std::string error, int errorNumber = 0, std::string detail = {}) {
        return StartResult{false, std::move(error), 0, errorNumber, std::move(detail)};
    }
    explicit operator bool() const noexcept { return ok; }
};

class ProcessBackend {
public:
    virtual ~ProcessBackend() = default;

    // argv[0] is the program word as the caller gave it (code page 932, looked up by the back
    // end); the other words are the arguments, each passed as one. `workFolder` is the folder the
    // process starts in ("" keeps the current one). argv is never empty here.
    virtual StartResult startDetached(const std::vector<std::string>& argv,
                                      const std::string& workFolder) = 0;

    // Starts the process and returns when it has ended, keeping events flowing meanwhile.
    // A process that cannot be started ends the wait at once with a failure.
    virtual StartResult startAndWait(const std::vector<std::string>& argv, const std::string& workFolder) = 0;
};

// The back end in use: the real one unless a ScopedProcessBackend has put another in place.
ProcessBackend& currentProcessBackend();

// Puts `backend` in place for its lifetime and restores the previous one when it ends.
class ScopedProcessBackend final {
public:
    explicit ScopedProcessBackend(ProcessBackend& backend);
    ~ScopedProcessBackend();
    ScopedProcessBackend(const ScopedProcessBackend&) = delete;
    ScopedProcessBackend& operator=(const ScopedProcessBackend&) = delete;

private:
    ProcessBackend* previous_ = nullptr;
};

}  // namespace sorvane::platform
