#include "store/internal/box_completion_signal.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace quarn {

namespace {
std::atomic<int> queued{0};
}  // namespace

int CompletionSignal::queuedResumptions()
{
    return queued.load();
}

CompletionSignal::CompletionSignal() : m_state(std::make_shared<State>()) {}

CompletionSignal CompletionSignal::completed()
{
    CompletionSignal signal;
    signal.m_state->completed = true;
    return signal;
}

void CompletionSignal::complete(std::exception_ptr error)
{
    if (m_state->completed)
        return;
    m_state->completed = true;
    m_state->error = std::move(error);
    auto waiters = std::move(m_state->waiters);
    m_state->waiters.clear();
    for (auto waiter : waiters) {
        ++queued;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [waiter]() {
                --queued;
                waiter.resume();
            },
            Qt::QueuedConnection);
    }
}

bool CompletionSignal::Awaiter::await_ready() const noexcept
{
    return state->completed;
}

void CompletionSignal::Awaiter::await_suspend(std::coroutine_handle<> awaiting)
{
    state->waiters.push_back(awaiting);
}

}  // namespace quarn
