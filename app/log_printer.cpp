#include "log_printer.h"

#include <QDateTime>

#include <cstdio>
#include <limits>

namespace ostrel {

QString formatLogTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    // Floor division, so that times before the epoch still split into s, ms and µs correctly.
    const auto floorDiv = [](qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const qint64 seconds = floorDiv(micros, 1000000);
    const int subMicros = int(micros - seconds * 1000000);
    // The local date and time of a second: turning a moment into local time reads the time
    // zone again each time, which costs more than the rest of a line; a -v burst logs many
    // lines a second. A change of the zone shows from the next second on.
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local QString cachedText;
    if (seconds != cachedSecond) {
        cachedText = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().toString(
            QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        cachedSecond = seconds;
    }
    QString text;
    text.reserve(cachedText.size() + 7);
    text += cachedText;
    text += QLatin1Char('.');
    text += QString::number(subMicros / 1000).rightJustified(3, QLatin1Char('0'));
    if (const int extraMicros = subMicros % 1000; extraMicros != 0)
        text += QString::number(extraMicros).rightJustified(3, QLatin1Char('0'));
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
