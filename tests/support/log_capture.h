#pragma once

#include "core/support/logging.h"

#include <QList>
#include <QStringList>

namespace ostrel::test {

// Collects the records logged while it lives; sets the root level to ALL meanwhile.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QList<LogRecord> &records() const { return m_records; }
    // "<logger>/<LEVEL>: <message>" for each record, for compact assertions.
    QStringList lines() const;
    // Messages of the records of one logger.
    QStringList messages(const QString &loggerName) const;
    void clear() { m_records.clear(); }

private:
    QList<LogRecord> m_records;
    int m_handle;
    LogLevel m_previousLevel;
};

}  // namespace ostrel::test
