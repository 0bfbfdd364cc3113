#pragma once

#include <QHashFunctions>
#include <QString>

namespace quarn {

// The UI toolkit's time of day at the store level: an hour and a minute.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;

    // "TimeOfDay(23:59)".
    QString toString() const
    {
        return QStringLiteral("TimeOfDay(%1:%2)")
            .arg(hour, 2, 10, QLatin1Char('0'))
            .arg(minute, 2, 10, QLatin1Char('0'));
    }

    friend bool operator==(const TimeOfDay &, const TimeOfDay &) = default;
};

inline size_t qHash(const TimeOfDay &time, size_t seed = 0)
{
    return qHashMulti(seed, time.hour, time.minute);
}

}  // namespace quarn
