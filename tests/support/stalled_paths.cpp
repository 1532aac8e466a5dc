#include "tests/support/stalled_paths.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// The calls of stalled_paths_calls.c ask here before they go on. Everything below may run before
// this library's constructors, in any thread, and inside a call of the C library: the state is
// constant-initialised, and nothing here makes a call that is held itself.

namespace {

struct State {
    std::vector<std::string> paths;  // normalised, no trailing "/"
    pthread_t windowThread{};
    bool released = false;
    int held = 0;
    int waiting = 0;
    std::vector<std::string> windowThreadCalls;
};

std::atomic<bool> g_armed{false};
pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_changed = PTHREAD_COND_INITIALIZER;
State* g_state = nullptr;  // under g_mutex

class Lock final {
public:
    Lock() { pthread_mutex_lock(&g_mutex); }
    ~Lock() { pthread_mutex_unlock(&g_mutex); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

// "." and ".." taken out and doubled "/" folded; a full path in, a full path out. (This library
// has its own: it links nothing of the suite's, as it runs inside any call of the process.)
std::string normalised(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        const std::string_view part = path.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

// The folder a relative path counts from: the current folder, or that of a folder descriptor.
std::string baseFolder(int dirfd) {
    char buffer[PATH_MAX + 1];
    if (dirfd == -100 /* AT_FDCWD */) {
        if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
        return buffer;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
    const ssize_t n = ::readlink(link, buffer, PATH_MAX);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

bool below(const std::string& path, const std::string& stalled) {
    if (stalled == "/") return true;
    return path.compare(0, stalled.size(), stalled) == 0 &&
           (path.size() == stalled.size() || path[stalled.size()] == '/');
}

}  // namespace

// `path` empty with `emptyMeansFd`: the call asks about `dirfd` itself (AT_EMPTY_PATH).
extern "C" __attribute__((visibility("default"))) void sorvane_stalled_paths_gate(int dirfd, const char* path,
                                                                                  int emptyMeansFd) {
    if (!g_armed.load(std::memory_order_acquire) || path == nullptr) return;
    const int savedErrno = errno;
    std::string full;
    if (path[0] == '/') {
        full = path;
    } else if (path[0] == '\0' && !emptyMeansFd) {
        errno = savedErrno;
        return;  // fails on its own
    } else {
        const std::string base = baseFolder(path[0] == '\0' ? dirfd : (dirfd < 0 ? -100 : dirfd));
        full = path[0] == '\0' ? base : base + "/" + path;
    }
    full = normalised(full);
    {
        const Lock lock;
        State* state = g_state;
        bool stalled = false;
        if (state != nullptr && !state->released) {
            for (const std::string& p : state->paths)
                stalled = stalled || below(full, p);
        }
        if (stalled) {
            if (pthread_equal(pthread_self(), state->windowThread)) {
                state->windowThreadCalls.push_back(full);
            } else {
                ++state->held;
                ++state->waiting;
                pthread_cond_broadcast(&g_changed);
                while (!state->released)
                    pthread_cond_wait(&g_changed, &g_mutex);
                --state->waiting;
                pthread_cond_broadcast(&g_changed);
            }
        }
    }
    errno = savedErrno;
}

namespace sorvane::testing {

StalledPaths::StalledPaths(std::vector<std::string> utf8Paths) {
    auto* state = new State;
    for (const std::string& p : utf8Paths)
        state->paths.push_back(normalised(p));
    state->windowThread = pthread_self();
    const Lock lock;
    if (g_state != nullptr) {
        std::fputs("StalledPaths: one at a time\n", stderr);
        std::abort();
    }
    g_state = state;
    g_armed.store(true, std::memory_order_release);
}

StalledPaths::~StalledPaths() {
    const Lock lock;
    State* state = g_state;
    state->released = true;
    pthread_cond_broadcast(&g_changed);
    while (state->waiting > 0)
        pthread_cond_wait(&g_changed, &g_mutex);
    g_armed.store(false, std::memory_order_release);
    g_state = nullptr;
    delete state;
}

void StalledPaths::release() {
    const Lock lock;
    g_state->released = true;
    pthread_cond_broadcast(&g_changed);
}

int StalledPaths::held() const {
    const Lock lock;
    return g_state->held;
}

int StalledPaths::waiting() const {
    const Lock lock;
    return g_state->waiting;
}

std::vector<std::string> StalledPaths::windowThreadCalls() const {
    const Lock lock;
    return g_state->windowThreadCalls;
}

}  // namespace sorvane::testing
