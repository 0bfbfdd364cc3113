#pragma once

#include "core/support/logging.h"

#include <QCoro/QCoroTask>

namespace ostrel {

// Starts a task that nobody awaits. A failure is logged at WARNING on the logger as the
// message followed by the error's text, never dropped silently.
void detach(QCoro::Task<void> task, const Logger &logger, QString failureMessage);

}  // namespace ostrel
