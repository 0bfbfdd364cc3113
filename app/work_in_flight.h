#pragma once

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QString>

namespace ostrel {

class Logger;

// Counts the tasks that were started without anyone awaiting them (the captures of clipboard
// changes), so that the end of the run can let them finish. GUI thread only; must outlive the
// tasks it started.
class WorkInFlight {
public:
    WorkInFlight() = default;
    WorkInFlight(const WorkInFlight &) = delete;
    WorkInFlight &operator=(const WorkInFlight &) = delete;

    // Starts the task and counts it until it ends; a failure is logged as detach() does.
    void start(QCoro::Task<void> task, const Logger &logger, QString failureMessage);
    int count() const { return m_count; }
    // Completes when no task is in flight any more (true) or at the deadline (false).
    QCoro::Task<bool> drained(QDeadlineTimer deadline);

private:
    QCoro::Task<void> counted(QCoro::Task<void> task, const Logger *logger, QString failureMessage);

    int m_count = 0;
};

}  // namespace ostrel
