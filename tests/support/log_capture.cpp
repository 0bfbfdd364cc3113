#include "log_capture.h"

namespace ostrel::test {

LogCapture::LogCapture() : m_previousLevel(Logger::rootLevel())
{
    Logger::setRootLevel(LogLevel::All);
    m_handle = Logger::addRecordListener([this](const LogRecord &r) { m_records.append(r); });
}

LogCapture::~LogCapture()
{
    Logger::removeRecordListener(m_handle);
    Logger::setRootLevel(m_previousLevel);
}

QStringList LogCapture::lines() const
{
    QStringList out;
    for (const LogRecord &r : m_records)
        out << r.loggerName + QLatin1Char('/') + r.level.name + QStringLiteral(": ") + r.message;
    return out;
}

QStringList LogCapture::messages(const QString &loggerName) const
{
    QStringList out;
    for (const LogRecord &r : m_records)
        if (r.loggerName == loggerName)
            out << r.message;
    return out;
}

}  // namespace ostrel::test
