/*
 * Holds the process-wide back end choice: a pointer that ScopedProcessBackend swaps in and
 * restores, with a static PosixProcessBackend used while it is null.
 */
#include "platform/process/process_backend.h"

#include "platform/process/posix_backend.h"

namespace sorvane::platform {

namespace {

ProcessBackend* installedBackend = nullptr;

}  // namespace

ProcessBackend& currentProcessBackend() {
    static PosixProcessBackend realBackend;
    return installedBackend != nullptr ? *installedBackend : realBackend;
}

// Nested scopes must end in reverse order of their start.
ScopedProcessBackend::ScopedProcessBackend(ProcessBackend& backend) : previous_(installedBackend) {
    installedBackend = &backend;
}

ScopedProcessBackend::~ScopedProcessBackend() {
    installedBackend = previous_;
}

}  // namespace sorvane::platform
