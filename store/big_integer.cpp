#include "store/big_integer.h"

#include "store/quarn_error.h"

#include <limits>

namespace quarn {

BigInteger BigInteger::parse(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        throw FormatError(QStringLiteral("Not a decimal integer: \"%1\".").arg(text));
    // Digit by digit: cpp_int's own parser would read a leading 0 as octal.
    BigInteger result;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            throw FormatError(QStringLiteral("Not a decimal integer: \"%1\".").arg(text));
        result.value = result.value * 10 + (c - u'0');
    }
    if (negative)
        result.value = -result.value;
    return result;
}

QString BigInteger::toString() const { return QString::fromStdString(value.str()); }

qint64 BigInteger::toInt64Saturated() const
{
    if (value > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (value < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return value.convert_to<qint64>();
}

size_t qHash(const BigInteger &value, size_t seed)
{
    return ::qHash(value.toInt64Saturated(), seed) ^ ::qHash(value.value.sign(), seed);
}

}  // namespace quarn
