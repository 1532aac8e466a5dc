/*
 * Implements the test back end: both start calls go through one helper that appends the call to
 * starts and returns what respond gives, or success when respond is unset.
 */
#include "platform/process/recording_backend.h"

namespace sorvane::platform {

namespace {

StartResult record(RecordingProcessBackend& backend, RecordedStart::Kind kind,
                   const std::vector<std::string>& argv, const std::string& workFolder) {
    // The start is recorded before respond runs, so a respond that inspects starts already sees
    // this call.
    RecordedStart start{kind, argv, workFolder};
    backend.starts.push_back(start);
    if (backend.respond) return backend.respond(start);
    return StartResult::success();
}

}  // namespace

StartResult RecordingProcessBackend::startDetached(const std::vector<std::string>& argv,
                                                   const std::string& workFolder) {
    return record(*this, RecordedStart::Kind::Detached, argv, workFolder);
}

StartResult RecordingProcessBackend::startAndWait(const std::vector<std::string>& argv,
                                                  const std::string& workFolder) {
    return record(*this, RecordedStart::Kind::Wait, argv, workFolder);
}

}  // namespace sorvane::platform
