#include "app/work_in_flight.h"

#include "core/support/logging.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace ostrel {

void WorkInFlight::start(QCoro::Task<void> task, const Logger &logger, QString failureMessage)
{
    // The returned task may be dropped: a started QCoro task runs on to its end by itself.
    counted(std::move(task), &logger, std::move(failureMessage));
}

QCoro::Task<void> WorkInFlight::counted(QCoro::Task<void> task, const Logger *logger,
                                        QString failureMessage)
{
    ++m_count;
    try {
        co_await task;
    } catch (...) {
        logger->warning(failureMessage + currentExceptionText());
    }
    --m_count;
}

QCoro::Task<bool> WorkInFlight::drained(QDeadlineTimer deadline)
{
    using namespace std::chrono_literals;
    // Looked at in short steps: the end of the run is rare, and a task has no end signal.
    while (m_count > 0 && !deadline.hasExpired())
        co_await QCoro::sleepFor(20ms);
    co_return m_count == 0;
}

}  // namespace ostrel
