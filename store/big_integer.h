#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <boost/multiprecision/cpp_int.hpp>

namespace quarn {

// A signed integer of any size.
struct BigInteger {
    boost::multiprecision::cpp_int value;

    // Decimal digits after an optional sign; anything else fails with a FormatError.
    static BigInteger parse(QStringView text);

    // The decimal digits, after a minus sign for a negative value.
    QString toString() const;
    // The value clamped to the signed 64-bit range.
    qint64 toInt64Saturated() const;

    friend bool operator==(const BigInteger &, const BigInteger &) = default;
};

size_t qHash(const BigInteger &value, size_t seed = 0);

}  // namespace quarn
