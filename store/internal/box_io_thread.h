#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QThread>

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace quarn {

// The store's I/O thread: file work runs there, one job after another in the order of the
// calls, and the awaiting coroutine resumes on the thread that created the IoThread (the GUI
// thread). Jobs must not touch the key index, the type registry or anything else that lives
// on the GUI thread; they get plain bytes and handles.
class IoThread {
public:
    IoThread();
    IoThread(const IoThread &) = delete;
    IoThread &operator=(const IoThread &) = delete;
    // Finishes the jobs already posted, then stops the thread.
    ~IoThread();

    // Runs job() on the I/O thread and completes with its result or its exception.
    template <typename F>
    auto run(F job) -> QCoro::Task<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto state = std::make_shared<Call<R>>();
        state->job = std::move(job);
        Awaiter<R> awaiter{this, state};  // named: g++ 12 mishandles braced temporaries here
        co_await awaiter;
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<R>)
            co_return std::move(*state->result);
    }

    // The thread the jobs run on (tests check it).
    QThread *thread() const { return m_thread.get(); }
    // Jobs posted whose awaiting coroutine has not resumed yet.
    int outstanding() const { return m_outstanding.load(); }

private:
    template <typename R>
    struct Call {
        std::function<R()> job;
        std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> result{};
        std::exception_ptr error;
    };

    template <typename R>
    struct Awaiter {
        IoThread *io;
        std::shared_ptr<Call<R>> state;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> awaiting)
        {
            auto call = state;
            io->post([call]() {
                try {
                    if constexpr (std::is_void_v<R>)
                        call->job();
                    else
                        call->result = call->job();
                } catch (...) {
                    call->error = std::current_exception();
                }
                // Drop the job (and what it captured) on the I/O thread, where it ran.
                call->job = nullptr;
            }, awaiting);
        }
        void await_resume() const noexcept {}
    };

    // Runs job on the I/O thread, then resumes awaiting on the home thread.
    void post(std::function<void()> job, std::coroutine_handle<> awaiting);

    std::atomic<int> m_outstanding{0};
    std::unique_ptr<QThread> m_thread;
    std::unique_ptr<QObject> m_worker;  // lives on m_thread; jobs are posted to it
    std::unique_ptr<QObject> m_home;    // lives on the creating thread; resumptions go there
};

}  // namespace quarn
