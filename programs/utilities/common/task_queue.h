#pragma once
// Subtrees of a folder walk waiting for a thread. A thread that walks hands some of its subtrees
// over while another thread would take them; the walk is over when every thread is idle and
// nothing waits. Another thread starts when a subtree is handed over that no idle or starting
// thread will take, so a small tree takes few of them and a chain of folders (which gives nothing
// away) none; a folder with many subfolders starts them all at once instead of one after another.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sorvane::utilities {

template <typename Task>
class TaskQueue final {
public:
    // At most `threads` in all, the first one included; `startHelper(k)` starts the k-th other one
    // (1, 2, ...), which calls arrive() and then takes subtrees until take() says the walk is over.
    TaskQueue(int threads, std::function<void(int)> startHelper)
        : threads_(threads), startHelper_(std::move(startHelper)) {}

    // True while a subtree handed over would be taken soon: by a thread that is idle, one that is
    // starting or one that may still start.
    bool wanted() const noexcept {
        const int takers =
            idle_.load(std::memory_order_relaxed) + (threads_ - 1) - arrived_.load(std::memory_order_relaxed);
        return waiting_.load(std::memory_order_relaxed) < takers;
    }
    // The start folder's subtree, for the first thread.
    void begin(Task task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    void give(Task task) {
        int start = 0;
        {
            const std::lock_guard lock(mutex_);
            if (stopped_.load(std::memory_order_relaxed)) {
                drop_(task);
                return;
            }
            tasks_.push_back(std::move(task));
            const int waiting = static_cast<int>(tasks_.size());
            waiting_.store(waiting, std::memory_order_relaxed);
            const int starting = started_.load() - arrived_.load();
            if (waiting > idle_.load(std::memory_order_relaxed) + starting && started_.load() < threads_ - 1)
                start = started_.fetch_add(1) + 1;
        }
        ready_.notify_one();
        if (start > 0) startHelper_(start);
    }
    // A helper that has started (before its first take()).
    void arrive() {
        const std::lock_guard lock(mutex_);
        arrived_.fetch_add(1, std::memory_order_relaxed);
    }
    // A thread that takes no more subtrees (for the end of the walk it counts as idle from now on;
    // it takes no subtree handed over).
    void retire() {
        {
            const std::lock_guard lock(mutex_);
            ++retired_;
        }
        ready_.notify_all();
    }
    // Ends the walk early (its output cannot be written): the subtrees waiting, and any handed over
    // from now on, go to `drop` instead of a thread, and take() answers false from now on. A walker
    // asks stopped() as it goes and leaves its subtree where it is.
    void stop(std::function<void(Task&)> drop) {
        {
            const std::lock_guard lock(mutex_);
            if (stopped_.load(std::memory_order_relaxed)) return;
            drop_ = std::move(drop);
            for (Task& task : tasks_)
                drop_(task);
            tasks_.clear();
            waiting_.store(0, std::memory_order_relaxed);
            stopped_.store(true, std::memory_order_relaxed);
        }
        ready_.notify_all();
    }
    bool stopped() const noexcept { return stopped_.load(std::memory_order_relaxed); }

    // The next subtree; false when the walk is over.
    bool take(Task& task) {
        std::unique_lock lock(mutex_);
        idle_.fetch_add(1, std::memory_order_relaxed);
        // Every thread started so far (the first one and its helpers) idle, and nothing waits.
        const auto over = [&] {
            return stopped_.load(std::memory_order_relaxed) ||
                   (tasks_.empty() && idle_.load() + retired_ >= 1 + started_.load());
        };
        while (tasks_.empty() && !over())
            ready_.wait(lock);
        if (tasks_.empty()) {
            ready_.notify_all();
            return false;
        }
        idle_.fetch_sub(1, std::memory_order_relaxed);
        task = std::move(tasks_.front());
        tasks_.pop_front();
        waiting_.store(static_cast<int>(tasks_.size()), std::memory_order_relaxed);
        return true;
    }

private:
    const int threads_;
    std::function<void(int)> startHelper_;
    std::atomic<int> started_{0};  // helpers started (changed under the mutex)
    std::atomic<int> arrived_{0};  // helpers that are running (changed under the mutex)
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::atomic<int> waiting_{0};
    std::atomic<int> idle_{0};
    int retired_ = 0;                   // under the mutex
    std::atomic<bool> stopped_{false};  // changed under the mutex
    std::function<void(Task&)> drop_;   // under the mutex
};

// The threads of one walk: the caller's, which walks first(), and the helpers the queue starts as
// work is handed over, each walking with its own Walker (its own buffer, its own results). Walker
// needs run(), which takes subtrees until the walk is over.
template <typename Task, typename Walker>
class WalkCrew final {
public:
    // `makeWalker(queue)` makes each thread's walker.
    template <typename MakeWalker>
    WalkCrew(int threads, MakeWalker makeWalker)
        : helpers_(static_cast<std::size_t>(threads)), queue_(threads, [this](int k) {
              // Each helper has its own place: they may be started from any walking thread.
              helpers_[static_cast<std::size_t>(k)] = std::jthread([this, k] {
                  queue_.arrive();
                  walkers_[static_cast<std::size_t>(k)]->run();
              });
          }) {
        for (int i = 0; i < threads; ++i)
            walkers_.push_back(makeWalker(queue_));
    }
    ~WalkCrew() { join(); }
    WalkCrew(const WalkCrew&) = delete;
    WalkCrew& operator=(const WalkCrew&) = delete;

    TaskQueue<Task>& queue() noexcept { return queue_; }
    Walker& first() noexcept { return *walkers_.front(); }
    const std::vector<std::unique_ptr<Walker>>& walkers() const noexcept { return walkers_; }
    // Waits for the helpers, which stop once the walk is over; the walkers and what they hold stay.
    void join() { helpers_.clear(); }

private:
    std::vector<std::unique_ptr<Walker>> walkers_;
    std::vector<std::jthread> helpers_;
    TaskQueue<Task> queue_;
};

}  // namespace sorvane::utilities
