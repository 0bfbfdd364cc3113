#pragma once

#include "store/store_value.h"

#include <QDateTime>

namespace quarn {

// A point in time: microseconds since 1970-01-01T00:00:00Z, shown in UTC or in local time.
// The store keeps milliseconds from -8640000000000000 to 8640000000000000.
class DateTime : public StoreObject {
public:
    static constexpr qint64 kMaxMilliseconds = 8640000000000000;

    DateTime(qint64 microsecondsSinceEpoch, bool isUtc)
        : m_microseconds(microsecondsSinceEpoch), m_isUtc(isUtc)
    {
    }
    // Keeps the moment to the millisecond; UTC when the QDateTime is in UTC.
    static DateTime fromQDateTime(const QDateTime &dateTime);

    qint64 microsecondsSinceEpoch() const { return m_microseconds; }
    // The floor of the microseconds divided by 1000.
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return m_isUtc; }
    QDateTime toQDateTime() const;

    QString typeName() const override { return QStringLiteral("DateTime"); }
    // The same moment, the same isUtc and the same type (a PlainDateTime is not a DateTime).
    bool equals(const StoreObject &other) const override;
    size_t hash(size_t seed) const override;
    // "2023-11-14 22:13:20.123Z": date, time to the millisecond (the microseconds when there
    // are any), and Z for UTC.
    QString toString() const override;

private:
    qint64 m_microseconds;
    bool m_isUtc;
};

// A date-time of its own type, always local; made only by reading type 16, and written back
// with type 16 because the registry prefers the exact type.
class PlainDateTime final : public DateTime {
public:
    explicit PlainDateTime(qint64 microsecondsSinceEpoch) : DateTime(microsecondsSinceEpoch, false) {}

    QString typeName() const override { return QStringLiteral("PlainDateTime"); }
};

}  // namespace quarn
