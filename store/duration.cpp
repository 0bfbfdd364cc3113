#include "store/duration.h"

namespace quarn {

QString Duration::toString() const
{
    const bool negative = microseconds < 0;
    // In unsigned arithmetic so that the most negative value has a magnitude too.
    quint64 rest = negative ? 0 - quint64(microseconds) : quint64(microseconds);
    const quint64 micros = rest % 1000000;
    rest /= 1000000;
    const quint64 seconds = rest % 60;
    rest /= 60;
    const quint64 minutes = rest % 60;
    const quint64 hours = rest / 60;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(micros, 6, 10, QLatin1Char('0'));
}

}  // namespace quarn
