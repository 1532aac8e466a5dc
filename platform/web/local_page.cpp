#include "platform/web/local_page.h"

#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/cp932.h"
#include "platform/fs/error_reason.h"

namespace sorvane::platform {

namespace {

// One status call under way, shared by the thread that makes it and everyone waiting for it.
struct Probe {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    int error = 0;
    mode_t type = 0;
};

// The calls under way, by path. Never destroyed: a call that never answers keeps its thread, which
// must still find the table when the program ends around it.
struct Pending {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Probe>> probes;
};

Pending& pending() {
    static auto* table = new Pending;
    return *table;
}

// stat(2): 0 and the file's type bits (links followed) in *type, or the errno.
int statusOf(const std::string& utf8Path, mode_t* type) {
    struct stat st {};
    if (::stat(utf8Path.c_str(), &st) != 0) return errno;
    *type = st.st_mode & S_IFMT;
    return 0;
}

// The probe for `path`: the one under way, or a new one with its thread started. Nothing when no
// thread can be started.
std::shared_ptr<Probe> probeFor(const std::string& path) {
    Pending& table = pending();
    std::lock_guard lock(table.mutex);
    if (const auto found = table.probes.find(path); found != table.probes.end()) return found->second;
    auto probe = std::make_shared<Probe>();
    try {
        std::thread([probe, path] {
            mode_t type = 0;
            const int error = statusOf(path, &type);
            {
                std::lock_guard done(probe->mutex);
                probe->done = true;
                probe->error = error;
                probe->type = type;
            }
            probe->answered.notify_all();
            Pending& table = pending();
            std::lock_guard lock(table.mutex);
            if (const auto found = table.probes.find(path);
                found != table.probes.end() && found->second == probe)
                table.probes.erase(found);
        }).detach();
    } catch (const std::system_error&) {
        return nullptr;
    }
    table.probes.emplace(path, probe);
    return probe;
}

std::string refusal(const std::string& utf8Path, const std::string& reason) {
    return failureMessage(Failure::OpenFile, fromUtf8(utf8Path), reason);
}

}  // namespace

std::optional<std::string> localPageRefusal(const std::string& utf8Path, std::chrono::milliseconds bound) {
    const std::shared_ptr<Probe> probe = probeFor(utf8Path);
    if (!probe) return refusal(utf8Path, errorReason(ENOMEM));
    std::unique_lock lock(probe->mutex);
    if (!probe->answered.wait_for(lock, bound, [&] { return probe->done; }))
        return refusal(utf8Path, errorReason(ETIMEDOUT));
    if (probe->error != 0) return std::nullopt;
    switch (probe->type) {
        case S_IFREG:
            return std::nullopt;
        case S_IFDIR:
            return refusal(utf8Path, errorReason(EISDIR));
        default:
            return refusal(utf8Path, errorReason(EINVAL));
    }
}

}  // namespace sorvane::platform
