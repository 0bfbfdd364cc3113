#pragma once

#include "store/internal/box_completion_signal.h"

#include <QCoro/QCoroTask>

#include <type_traits>
#include <utility>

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
        // The chain is updated before anything waits, so the order is the call order and the
        // queue itself may be gone by the time the task runs.
        CompletionSignal mine;
        const CompletionSignal previousWrite = std::exchange(m_writeTask, mine);
        return runAfter(CompletionSignal::completed(), previousWrite, mine, std::move(task));
    }

    template <typename F>
    auto runExclusive(F task) -> std::invoke_result_t<F>
    {
        CompletionSignal mine;
        const CompletionSignal previousRead = std::exchange(m_readTask, mine);
        const CompletionSignal previousWrite = std::exchange(m_writeTask, mine);
        return runAfter(previousRead, previousWrite, mine, std::move(task));
    }

private:
    template <typename F>
    using ValueOf = typename std::invoke_result_t<F>::value_type;

    template <typename F>
    static auto runAfter(CompletionSignal first, CompletionSignal second, CompletionSignal mine,
                         F task) -> std::invoke_result_t<F>
    {
        co_await first;
        co_await second;
        Completer completer{mine};
        if constexpr (std::is_void_v<ValueOf<F>>) {
            co_await task();
        } else {
            co_return co_await task();
        }
    }

    // Completes the task's signal however the task ends.
    struct Completer {
        CompletionSignal signal;
        ~Completer() { signal.complete(); }
    };

    CompletionSignal m_readTask = CompletionSignal::completed();
    CompletionSignal m_writeTask = CompletionSignal::completed();
};

}  // namespace quarn
