#pragma once
// Questions to the file system asked on a thread of their own, for a thread that must never wait
// on a mount that stops answering (the window thread): the caller waits for each answer at most a
// bound, 2 seconds. A question not answered by then holds only the asking thread; it and every
// later question answer nothing at once (stopped() tells so), and the late answer is dropped.
//
// A question runs on the asking thread, perhaps long after ask() has given up on it: it owns what
// it uses (capture by value) and hands over nothing but its answer. One that throws answers nothing.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sorvane::platform {

class AskingThread final {
public:
    static constexpr std::chrono::milliseconds kBound{2000};

    AskingThread();
    // The thread ends once its question, if one is still running, returns.
    ~AskingThread();
    AskingThread(const AskingThread&) = delete;
    AskingThread& operator=(const AskingThread&) = delete;

    // The answer of `question`; nothing when it did not come within the bound, when an earlier
    // question went unanswered, or when the question threw.
    template <class T>
    std::optional<T> ask(std::function<T()> question) {
        auto answer = std::make_shared<std::optional<T>>();
        if (!run([question = std::move(question), answer] { *answer = question(); })) return std::nullopt;
        return std::move(*answer);
    }

    // Whether a question went unanswered within the bound.
    bool stopped() const;

    // For tests, which never wait for a stretch of time: while one lives, a question is given up
    // when the test's seam has held one more call since the question was asked (`heldCalls`
    // counts the calls it has held), not when the bound has passed. It is asked on the caller's
    // thread while the answer has not come.
    class ScopedGiveUp final {
    public:
        explicit ScopedGiveUp(std::function<int()> heldCalls);
        ~ScopedGiveUp();
        ScopedGiveUp(const ScopedGiveUp&) = delete;
        ScopedGiveUp& operator=(const ScopedGiveUp&) = delete;
    };

private:
    struct State;
    // Runs `job` on the thread; true when it ended within the bound.
    bool run(std::function<void()> job);
    // The thread: the questions in turn, until the object is gone.
    static void serve(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state_;
};

}  // namespace sorvane::platform
