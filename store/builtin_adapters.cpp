#include "store/builtin_adapters.h"

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/quarn_error.h"

#include <optional>
#include <span>

namespace quarn {

namespace {

qint64 checkedMilliseconds(qint64 milliseconds)
{
    if (milliseconds < -DateTime::kMaxMilliseconds || milliseconds > DateTime::kMaxMilliseconds) {
        throw RangeError(QStringLiteral("millisecondsSinceEpoch: %1 is outside the range "
                                        "-%2..%2.")
                             .arg(milliseconds)
                             .arg(DateTime::kMaxMilliseconds));
    }
    return milliseconds;
}

}  // namespace

DateTime DateTimeWithUtcAdapter::readObject(BinaryReader &reader) const
{
    const qint64 milliseconds = reader.readInt();
    const bool isUtc = reader.readBool();
    return DateTime(checkedMilliseconds(milliseconds) * 1000, isUtc);
}

void DateTimeWithUtcAdapter::writeObject(BinaryWriter &writer, const DateTime &value) const
{
    writer.writeInt(value.millisecondsSinceEpoch());
    writer.writeBool(value.isUtc());
}

PlainDateTime PlainDateTimeAdapter::readObject(BinaryReader &reader) const
{
    return PlainDateTime(checkedMilliseconds(reader.readInt()) * 1000);
}

void PlainDateTimeAdapter::writeObject(BinaryWriter &writer, const PlainDateTime &value) const
{
    writer.writeInt(value.millisecondsSinceEpoch());
}

namespace {

// Up to 18 decimal digits after an optional minus always fit 64 bits: such a value is read
// without the text and the multiprecision arithmetic. None for anything else (longer, a plus
// sign, not digits), which goes the general way with its checks and messages.
std::optional<qint64> shortDecimal(std::span<const quint8> text)
{
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++i;
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

BigInteger BigIntegerAdapter::readObject(BinaryReader &reader) const
{
    const qsizetype start = reader.offset();
    const int length = reader.readByte();
    if (reader.availableBytes() >= length) {
        if (const std::optional<qint64> fast = shortDecimal(reader.viewBytes(length)))
            return BigInteger{*fast};
        reader.setOffset(start + 1);
    }
    return BigInteger::parse(reader.readString(length));
}

void BigIntegerAdapter::writeObject(BinaryWriter &writer, const BigInteger &value) const
{
    const QString text = value.toString();
    if (text.size() > 255) {
        throw ArgumentError(QStringLiteral("A big integer of %1 characters cannot be stored; at "
                                           "most 255 fit.")
                                .arg(text.size()));
    }
    writer.writeByte(static_cast<int>(text.size()));
    writer.writeString(text, false);
}

Duration DurationAdapter::readObject(BinaryReader &reader) const
{
    const qint64 milliseconds = reader.readInt();
    qint64 microseconds;
    if (__builtin_mul_overflow(milliseconds, qint64(1000), &microseconds)) {
        throw RangeError(QStringLiteral("A duration of %1 milliseconds is out of range.")
                             .arg(milliseconds));
    }
    return Duration{microseconds};
}

void DurationAdapter::writeObject(BinaryWriter &writer, const Duration &value) const
{
    writer.writeInt(value.microseconds / 1000);
}

}  // namespace quarn
