#include "async.h"

namespace ostrel {

namespace {

// Parameters, not captures: they live in the coroutine frame for as long as it runs.
QCoro::Task<void> guarded(QCoro::Task<void> task, const Logger *logger, QString failureMessage)
{
    try {
        co_await task;
    } catch (...) {
        logger->warning(failureMessage + currentExceptionText());
    }
}

}  // namespace

void detach(QCoro::Task<void> task, const Logger &logger, QString failureMessage)
{
    // The returned task may be dropped: a started QCoro task runs on to its end by itself.
    guarded(std::move(task), &logger, std::move(failureMessage));
}

}  // namespace ostrel
