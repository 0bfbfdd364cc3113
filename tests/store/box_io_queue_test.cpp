#include "store/internal/box_io_queue.h"
#include "store/internal/box_io_thread.h"
#include "tests/support/coro_test.h"

#include <QCoro/QCoroTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace std::chrono_literals;
using ostrel::test::runTask;
using quarn::BoxIoQueue;
using quarn::CompletionSignal;
using quarn::IoThread;

namespace {

// Records "start X" and "end X" around a wait, so that overlapping tasks show in the log.
struct Recorder {
    QStringList log;

    QCoro::Task<int> step(QString name, std::chrono::milliseconds wait, int result)
    {
        log << QStringLiteral("start ") + name;
        co_await QCoro::sleepFor(wait);
        log << QStringLiteral("end ") + name;
        co_return result;
    }

    QCoro::Task<int> failing(QString name)
    {
        log << QStringLiteral("start ") + name;
        co_await QCoro::sleepFor(1ms);
        log << QStringLiteral("end ") + name;
        throw std::runtime_error("task failed");
    }
};

QCoro::Task<void> waitAll(std::vector<QCoro::Task<int>> tasks, std::vector<int> *results,
                          std::vector<QString> *errors)
{
    for (auto &task : tasks) {
        try {
            results->push_back(co_await task);
        } catch (const std::exception &error) {
            errors->push_back(QString::fromUtf8(error.what()));
        }
    }
}

TEST(BoxIoQueueTest, WritesRunOneAtATimeInCallOrder)
{
    BoxIoQueue queue;
    Recorder recorder;
    std::vector<QCoro::Task<int>> tasks;
    // The first write takes longest: a queue that did not order them would finish it last.
    tasks.push_back(queue.runWrite([&] { return recorder.step("a", 30ms, 1); }));
    tasks.push_back(queue.runWrite([&] { return recorder.step("b", 1ms, 2); }));
    tasks.push_back(queue.runWrite([&] { return recorder.step("c", 1ms, 3); }));
    std::vector<int> results;
    std::vector<QString> errors;
    runTask(waitAll(std::move(tasks), &results, &errors));
    EXPECT_EQ(recorder.log, QStringList({"start a", "end a", "start b", "end b", "start c",
                                         "end c"}));
    EXPECT_EQ(results, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(errors.empty());
}

TEST(BoxIoQueueTest, ExclusiveWaitsForEarlierWritesAndHoldsBackLaterOnes)
{
    BoxIoQueue queue;
    Recorder recorder;
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(queue.runWrite([&] { return recorder.step("write1", 20ms, 1); }));
    tasks.push_back(queue.runExclusive([&] { return recorder.step("compact", 20ms, 2); }));
    tasks.push_back(queue.runWrite([&] { return recorder.step("write2", 1ms, 3); }));
    tasks.push_back(queue.runExclusive([&] { return recorder.step("close", 1ms, 4); }));
    std::vector<int> results;
    std::vector<QString> errors;
    runTask(waitAll(std::move(tasks), &results, &errors));
    EXPECT_EQ(recorder.log,
              QStringList({"start write1", "end write1", "start compact", "end compact",
                           "start write2", "end write2", "start close", "end close"}));
    EXPECT_EQ(results, (std::vector<int>{1, 2, 3, 4}));
}

TEST(BoxIoQueueTest, FailedTaskReachesItsCallerAndDoesNotStopTheNext)
{
    BoxIoQueue queue;
    Recorder recorder;
    std::vector<QCoro::Task<int>> tasks;
    tasks.push_back(queue.runWrite([&] { return recorder.failing("bad"); }));
    tasks.push_back(queue.runWrite([&] { return recorder.step("good", 1ms, 7); }));
    std::vector<int> results;
    std::vector<QString> errors;
    runTask(waitAll(std::move(tasks), &results, &errors));
    EXPECT_EQ(errors, std::vector<QString>{"task failed"});
    EXPECT_EQ(results, std::vector<int>{7});
    EXPECT_EQ(recorder.log, QStringList({"start bad", "end bad", "start good", "end good"}));
}

TEST(BoxIoQueueTest, QueueMayBeDestroyedWhileTasksWait)
{
    Recorder recorder;
    std::vector<QCoro::Task<int>> tasks;
    {
        BoxIoQueue queue;
        tasks.push_back(queue.runWrite([&] { return recorder.step("a", 5ms, 1); }));
        tasks.push_back(queue.runExclusive([&] { return recorder.step("b", 1ms, 2); }));
    }
    std::vector<int> results;
    std::vector<QString> errors;
    runTask(waitAll(std::move(tasks), &results, &errors));
    EXPECT_EQ(results, (std::vector<int>{1, 2}));
}

TEST(CompletionSignalTest, WaitersResumeLaterWithTheError)
{
    CompletionSignal signal;
    QStringList log;
    auto waiter = [](CompletionSignal s, QStringList *log) -> QCoro::Task<void> {
        co_await s;
        *log << (s.error() ? QStringLiteral("error") : QStringLiteral("ok"));
    };
    auto first = waiter(signal, &log);
    auto second = waiter(signal, &log);
    signal.complete(std::make_exception_ptr(std::runtime_error("open failed")));
    // Completing does not run the waiters on the completer's stack.
    EXPECT_TRUE(log.isEmpty());
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(log, QStringList({"error", "error"}));
}

TEST(IoThreadTest, JobsRunOnTheIoThreadInOrderAndResumeOnTheCallingThread)
{
    IoThread io;
    QThread *gui = QThread::currentThread();
    std::vector<int> order;  // touched by the I/O thread only, read after the jobs
    auto body = [&]() -> QCoro::Task<void> {
        std::vector<QCoro::Task<QThread *>> jobs;
        for (int i = 0; i < 5; ++i) {
            jobs.push_back(io.run([&order, i]() {
                order.push_back(i);
                return QThread::currentThread();
            }));
        }
        for (auto &job : jobs) {
            QThread *ranOn = co_await job;
            EXPECT_EQ(ranOn, io.thread());
            EXPECT_EQ(QThread::currentThread(), gui);
        }
    };
    runTask(body());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(IoThreadTest, ExceptionOfAJobReachesTheAwaiter)
{
    IoThread io;
    auto job = io.run([]() -> int { throw std::runtime_error("disk on fire"); });
    EXPECT_THROW(
        {
            try {
                runTask(std::move(job));
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), "disk on fire");
                throw;
            }
        },
        std::runtime_error);
    auto voidJob = io.run([]() {});
    runTask(std::move(voidJob));
}

}  // namespace
