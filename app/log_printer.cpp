#include "log_printer.h"

#include <QDateTime>

#include <cstdio>

namespace ostrel {

QString formatLogTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    // Floor division, so that times before the epoch still split into ms and µs correctly.
    const qint64 millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
    const int extraMicros = int(micros - millis * 1000);
    QString text = QDateTime::fromMSecsSinceEpoch(millis)
                       .toLocalTime()
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

QString formatLogRecord(const LogRecord &record)
{
    QString text = formatLogTime(record.time) + QLatin1Char(' ')
                   + (QLatin1Char('[') + record.level.name + QLatin1Char(']')).rightJustified(9)
                   + QStringLiteral(" [") + record.loggerName + QStringLiteral("] ")
                   + record.message;
    if (record.error)
        text += QLatin1Char('\n') + *record.error;
    if (record.stackTrace)
        text += QLatin1Char('\n') + *record.stackTrace;
    return text;
}

void printLogRecord(const LogRecord &record)
{
    const QByteArray line = formatLogRecord(record).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace ostrel
