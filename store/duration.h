#pragma once

#include <QHashFunctions>
#include <QString>

namespace quarn {

// A signed span of time in microseconds. The store keeps whole milliseconds.
struct Duration {
    qint64 microseconds = 0;

    // "-0:00:00.001500": hours, minutes, seconds and microseconds.
    QString toString() const;

    friend bool operator==(const Duration &, const Duration &) = default;
};

inline size_t qHash(const Duration &duration, size_t seed = 0)
{
    return ::qHash(duration.microseconds, seed);
}

}  // namespace quarn
