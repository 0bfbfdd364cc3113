#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

namespace quarn {

// A one-time signal that any number of coroutines can wait for: the end of a queued file
// task, or of an open in progress. Copies share one state. GUI thread only. The waiters are
// resumed later on the event loop, never inside complete(), so that completing never runs
// foreign code on the completer's stack.
class CompletionSignal {
public:
    struct State {
        bool completed = false;
        bool handled = false;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    CompletionSignal();
    static CompletionSignal completed();

    // Completes the signal, with an error or without; later calls do nothing.
    void complete(std::exception_ptr error = nullptr);
    bool isCompleted() const { return m_state->completed; }
    // The error the signal completed with; null when none or not yet completed.
    std::exception_ptr error() const { return m_state->error; }
    // Marks the error as seen, so that nobody reports it again.
    void markHandled() { m_state->handled = true; }
    bool isHandled() const { return m_state->handled; }

    // Resumptions of waiters that are posted but have not run yet, in the whole process.
    static int queuedResumptions();

    // co_await waits for completion and never throws; ask error() afterwards.
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> awaiting);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{m_state}; }

private:
    std::shared_ptr<State> m_state;
};

}  // namespace quarn
