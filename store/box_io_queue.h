#pragma once

#include "store/box_completion_signal.h"

#include <QCoro/QCoroTask>

#include <type_traits>

namespace quarn {

// Orders the file work of one box. A task is a callable that starts a coroutine and returns
// its QCoro::Task. Writes run one at a time in the order of their calls; an exclusive task
// (compaction, close, deletion) waits for everything queued before it on both chains, and
// everything queued after it waits for it. The caller gets the task's own result or error;
// a failed task does not stop the ones behind it. GUI thread only.
class BoxIoQueue {
public:
    BoxIoQueue() = default;
    BoxIoQueue(const BoxIoQueue &) = delete;
    BoxIoQueue &operator=(const BoxIoQueue &) = delete;

    template <typename F>
    auto runWrite(F task) -> std::invoke_result_t<F>
    {
        // Both signals are taken before the first suspension, so the order is the call order
        // and the queue itself may be gone by the time the task runs.
        const CompletionSignal previous = m_writeTask;
        CompletionSignal mine;
        m_writeTask = mine;
        co_await previous;
        Completer completer{mine};
        if constexpr (std::is_void_v<ValueOf<F>>) {
            co_await task();
        } else {
            co_return co_await task();
        }
    }

    template <typename F>
    auto runExclusive(F task) -> std::invoke_result_t<F>
    {
        const CompletionSignal previousRead = m_readTask;
        const CompletionSignal previousWrite = m_writeTask;
        CompletionSignal mine;
        m_readTask = mine;
        m_writeTask = mine;
        co_await previousRead;
        co_await previousWrite;
        Completer completer{mine};
        if constexpr (std::is_void_v<ValueOf<F>>) {
            co_await task();
        } else {
            co_return co_await task();
        }
    }

private:
    template <typename F>
    using ValueOf = typename std::invoke_result_t<F>::value_type;

    // Completes the task's signal however the task ends.
    struct Completer {
        CompletionSignal signal;
        ~Completer() { signal.complete(); }
    };

    CompletionSignal m_readTask = CompletionSignal::completed();
    CompletionSignal m_writeTask = CompletionSignal::completed();
};

}  // namespace quarn
