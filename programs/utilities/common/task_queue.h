#pragma once
// Subtrees of a folder walk waiting for a thread. A thread that walks hands some of its subtrees
// over while other threads are idle; the walk is over when every thread is idle and nothing waits.
// The other threads start when a subtree is first handed over, so a tree that gives nothing away
// (a chain of folders) is walked without them.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace sorvane::utilities {

template <typename Task>
class TaskQueue final {
public:
    // `threads` in all, the first one included; `startHelpers` starts the others.
    TaskQueue(int threads, std::function<void()> startHelpers)
        : threads_(threads), startHelpers_(std::move(startHelpers)) {}

    // True while an idle thread would take another subtree (or the others are not started yet).
    bool wanted() const noexcept {
        return waiting_.load(std::memory_order_relaxed) < idle_.load(std::memory_order_relaxed) ||
               (threads_ > 1 && !started_.load(std::memory_order_relaxed));
    }
    // The start folder's subtree, for the first thread.
    void begin(Task task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    void give(Task task) {
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            waiting_.store(static_cast<int>(tasks_.size()), std::memory_order_relaxed);
        }
        ready_.notify_one();
        if (!started_.exchange(true) && startHelpers_) startHelpers_();
    }
    // A thread that takes no more subtrees (it counts as idle from now on).
    void retire() {
        {
            const std::lock_guard lock(mutex_);
            idle_.fetch_add(1, std::memory_order_relaxed);
        }
        ready_.notify_all();
    }
    // The next subtree; false when the walk is over.
    bool take(Task& task) {
        std::unique_lock lock(mutex_);
        idle_.fetch_add(1, std::memory_order_relaxed);
        // Until the others run, the first thread alone decides when the walk is over.
        const int everyone = started_.load() ? threads_ : 1;
        while (tasks_.empty() && idle_.load(std::memory_order_relaxed) < everyone)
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
    std::function<void()> startHelpers_;
    std::atomic<bool> started_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Task> tasks_;
    std::atomic<int> waiting_{0};
    std::atomic<int> idle_{0};
};

}  // namespace sorvane::utilities
