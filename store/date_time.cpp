#include "store/date_time.h"

#include <QTimeZone>

#include <typeinfo>

namespace quarn {

DateTime DateTime::fromQDateTime(const QDateTime &dateTime)
{
    const bool utc = dateTime.timeSpec() == Qt::UTC
        || (dateTime.timeSpec() == Qt::TimeZone && dateTime.timeZone() == QTimeZone::utc());
    return DateTime(dateTime.toMSecsSinceEpoch() * 1000, utc);
}

qint64 DateTime::millisecondsSinceEpoch() const
{
    return m_microseconds / 1000 - (m_microseconds % 1000 < 0 ? 1 : 0);
}

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(),
                                          m_isUtc ? Qt::UTC : Qt::LocalTime);
}

bool DateTime::equals(const StoreObject &other) const
{
    if (typeid(other) != typeid(*this))
        return false;
    const auto &that = static_cast<const DateTime &>(other);
    return m_microseconds == that.m_microseconds && m_isUtc == that.m_isUtc;
}

size_t DateTime::hash(size_t seed) const
{
    return ::qHash(m_microseconds, seed) ^ (m_isUtc ? 1u : 0u);
}

QString DateTime::toString() const
{
    QString text = toQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const qint64 micros = m_microseconds - millisecondsSinceEpoch() * 1000;
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    if (m_isUtc)
        text += QLatin1Char('Z');
    return text;
}

}  // namespace quarn
