#include "platform/fs/asking_thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sorvane::platform {

namespace {

// The tests' stand-in for the bound (see ScopedGiveUp); set and read on the window thread.
std::function<int()>* g_heldCalls = nullptr;

}  // namespace

struct AskingThread::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> job;  // the question waiting for the thread
    bool hasJob = false;
    bool jobDone = false;
    bool quit = false;     // the object is gone
    bool started = false;  // window thread only
    bool stopped = false;  // window thread only
};

AskingThread::AskingThread() : state_(std::make_shared<State>()) {}

AskingThread::~AskingThread() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->quit = true;
    }
    state_->changed.notify_all();
}

bool AskingThread::stopped() const {
    return state_->stopped;
}

bool AskingThread::run(std::function<void()> job) {
    State& state = *state_;
    if (state.stopped) return false;
    if (!state.started) {
        try {
            std::thread([state = state_] { serve(state); }).detach();
        } catch (...) {
            state.stopped = true;  // no thread to be had: nothing is asked here instead
            return false;
        }
        state.started = true;
    }
    const int heldBefore = g_heldCalls != nullptr ? (*g_heldCalls)() : 0;
    std::unique_lock lock(state.mutex);
    state.job = std::move(job);
    state.hasJob = true;
    state.jobDone = false;
    state.changed.notify_all();
    if (g_heldCalls != nullptr) {
        // Waits for one of two events: the answer, or the test's seam holding the question.
        while (!state.jobDone && (*g_heldCalls)() == heldBefore)
            state.changed.wait_for(lock, std::chrono::milliseconds(1));
    } else {
        state.changed.wait_for(lock, kBound, [&] { return state.jobDone; });
    }
    if (!state.jobDone) state.stopped = true;
    return state.jobDone;
}

void AskingThread::serve(const std::shared_ptr<State>& state) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(state->mutex);
            state->changed.wait(lock, [&] { return state->hasJob || state->quit; });
            if (!state->hasJob) return;
            job = std::move(state->job);
            state->hasJob = false;
        }
        try {
            job();
        } catch (...) {
            // Answers nothing: the question's answer stays empty.
        }
        job = nullptr;  // what the question holds goes here, off the window thread
        {
            const std::lock_guard lock(state->mutex);
            state->jobDone = true;
        }
        state->changed.notify_all();
    }
}

AskingThread::ScopedGiveUp::ScopedGiveUp(std::function<int()> heldCalls) {
    g_heldCalls = new std::function<int()>(std::move(heldCalls));
}

AskingThread::ScopedGiveUp::~ScopedGiveUp() {
    delete g_heldCalls;
    g_heldCalls = nullptr;
}

}  // namespace sorvane::platform
