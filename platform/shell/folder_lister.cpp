#include "platform/shell/folder_lister.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sorvane::platform {

namespace {

std::atomic<long long> g_graceMs{200};

std::string keyOf(const ShellNamespace& space, const FolderLister::Request& request) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(&space)) + ":" + std::to_string(request.flags) +
           ":" + std::to_string(request.mask) + ":" + std::to_string(request.sortColumn) + ":" +
           request.folder.bytes();
}

FolderLister::Result listNow(ShellNamespace& space, const FolderLister::Request& request) {
    try {
        auto result = space.listInfo(request.folder, request.flags, request.mask);
        if (result && request.sortColumn >= 0) {
            std::stable_sort(result->begin(), result->end(),
                             [&](const ShellItemInfo& a, const ShellItemInfo& b) {
                                 return compareItemInfos(a, b, request.sortColumn) < 0;
                             });
        }
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// One listing: filled by its worker, handed over on the window thread.
struct FolderLister::Job {
    std::string key;
    ItemPath folder;
    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;  // under mutex
    Result result;          // under mutex until finished
    // Window thread only.
    bool delivered = false;
    std::vector<Done> waiters;
};

// How a worker reaches its lister: cleared when the lister goes.
struct FolderLister::Token {
    std::mutex mutex;
    FolderLister* owner = nullptr;
};

FolderLister::FolderLister(QObject* parent) : QObject(parent), token_(std::make_shared<Token>()) {
    token_->owner = this;
}

FolderLister::~FolderLister() {
    const std::lock_guard lock(token_->mutex);
    token_->owner = nullptr;
}

void FolderLister::setGracePeriod(long long milliseconds) {
    g_graceMs = std::max(0LL, milliseconds);
}

long long FolderLister::gracePeriod() {
    return g_graceMs;
}

bool FolderLister::isPending(const ItemPath& folder) const {
    return std::any_of(jobs_.begin(), jobs_.end(),
                       [&](const auto& entry) { return entry.second->folder == folder; });
}

bool FolderLister::list(ShellNamespace& space, const Request& request, Done done) {
    const std::string key = keyOf(space, request);
    if (const auto it = jobs_.find(key); it != jobs_.end()) {
        it->second->waiters.push_back(std::move(done));
        return false;
    }
    auto job = std::make_shared<Job>();
    job->key = key;
    job->folder = request.folder;
    job->waiters.push_back(std::move(done));
    jobs_[key] = job;

    space.beginListing();
    try {
        std::thread([job, &space, request, token = token_] {
            Result result = listNow(space, request);
            {
                const std::lock_guard lock(job->mutex);
                job->result = std::move(result);
                job->finished = true;
            }
            job->finishedSignal.notify_all();
            {
                const std::lock_guard lock(token->mutex);
                if (FolderLister* owner = token->owner) {
                    QMetaObject::invokeMethod(
                        owner, [owner, job] { owner->deliver(job); }, Qt::QueuedConnection);
                }
            }
            // Counted out last, once the answer is handed over: the namespace is not touched
            // after this, and whoever waits for the listings to end knows the answer is on its way.
            space.endListing();
        }).detach();
    } catch (...) {
        // No thread to be had: the listing is answered as failed.
        space.endListing();
        {
            const std::lock_guard lock(job->mutex);
            job->finished = true;
        }
        if (!waits_)
            QMetaObject::invokeMethod(
                this, [this, job] { deliver(job); }, Qt::QueuedConnection);
    }

    // Not waiting, the answer comes later even when the listing is already done: whoever asked
    // is never called back from inside its own request.
    if (!waits_) return false;
    {
        std::unique_lock lock(job->mutex);
        job->finishedSignal.wait_for(lock, std::chrono::milliseconds(g_graceMs.load()),
                                     [&] { return job->finished; });
        if (!job->finished) return false;
    }
    deliver(job);
    return true;
}

void FolderLister::deliver(const std::shared_ptr<Job>& job) {
    if (job->delivered) return;
    job->delivered = true;
    if (const auto it = jobs_.find(job->key); it != jobs_.end() && it->second == job) jobs_.erase(it);
    Result result;
    {
        const std::lock_guard lock(job->mutex);
        result = std::move(job->result);
    }
    const std::vector<Done> waiters = std::move(job->waiters);
    for (const Done& waiter : waiters)
        waiter(result);
}

}  // namespace sorvane::platform
