#pragma once

#include "core/support/logging.h"

namespace ostrel {

// "2026-12-16 04:03:37.123456    [INFO] [Init] message", then the error and the stack trace
// on lines of their own when the record has them. Microseconds only when they are not zero.
QString formatLogRecord(const LogRecord &record);
QString formatLogTime(std::chrono::system_clock::time_point time);

// The listener on the root logger's records: prints one record to standard output.
void printLogRecord(const LogRecord &record);

}  // namespace ostrel
