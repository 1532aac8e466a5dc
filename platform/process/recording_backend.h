#pragma once
// A back end for tests: records every start and starts nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/process/process_backend.h"

namespace sorvane::platform {

struct RecordedStart {
    enum class Kind { Detached, Wait };
    Kind kind = Kind::Detached;
    std::vector<std::string> argv;
    std::string workFolder;

    bool operator==(const RecordedStart&) const = default;
};

class RecordingProcessBackend final : public ProcessBackend {
public:
    StartResult startDetached(const std::vector<std::string>& argv, const std::string& workFolder) override;
    StartResult startAndWait(const std::vector<std::string>& argv, const std::string& workFolder) override;

    // Every start, in order.
    std::vector<RecordedStart> starts;

    // What each start reports; when unset, success. A test can act as the started program here
    // (an editor that changes the file before the wait ends) or make the start fail.
    std::function<StartResult(const RecordedStart&)> respond;
};

}  // namespace sorvane::platform
