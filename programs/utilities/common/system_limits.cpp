#include "programs/utilities/common/system_limits.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace sorvane::utilities {

namespace {

constexpr long long kWantedDescriptors = 65536;
constexpr long long kSpareDescriptors = 32;  // standard streams, the program files, the libraries
constexpr int kMostPathDescriptors = 4096;

int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// The soft descriptor limit, raised towards the hard one.
long long descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY
                              ? static_cast<rlim_t>(kWantedDescriptors)
                              : std::min(limit.rlim_max, static_cast<rlim_t>(kWantedDescriptors));
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        rlimit raised = limit;
        raised.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? kWantedDescriptors : static_cast<long long>(limit.rlim_cur);
}

}  // namespace

WalkLimits walkLimits(int threads) {
    WalkLimits limits;
    limits.threads = std::clamp(threads > 0 ? threads : processors(), 1, kMaxThreads);
    // Each thread's path, and each subtree waiting for a thread (its folder's descriptor), take
    // their share of what the process may open.
    const long long free = std::max(descriptorLimit() - kSpareDescriptors, 8LL);
    const long long share = free / (2 * limits.threads);
    limits.pathDescriptors = static_cast<int>(std::clamp<long long>(share, 2, kMostPathDescriptors));
    return limits;
}

}  // namespace sorvane::utilities
