#include "store/field_record.h"

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/quarn_error.h"

#include <cmath>
#include <limits>

namespace quarn {

void writeFieldRecord(BinaryWriter &writer, std::span<const StoreValue> fields)
{
    Q_ASSERT(fields.size() <= 255);
    writer.writeByte(static_cast<int>(fields.size()));
    for (size_t index = 0; index < fields.size(); ++index) {
        writer.writeByte(static_cast<int>(index));
        writer.writeValue(fields[index]);
    }
}

void writeFieldRecord(BinaryWriter &writer, std::initializer_list<StoreValue> fields)
{
    writeFieldRecord(writer, std::span<const StoreValue>(fields.begin(), fields.size()));
}

FieldRecord FieldRecord::read(BinaryReader &reader, QString recordName)
{
    const int count = reader.readByte();
    QHash<int, StoreValue> fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int index = reader.readByte();
        fields.insert(index, reader.readValue());
    }
    return FieldRecord(std::move(recordName), std::move(fields));
}

const StoreValue *FieldRecord::field(int index) const
{
    const auto found = m_fields.constFind(index);
    return found == m_fields.cend() ? nullptr : &*found;
}

const StoreValue *FieldRecord::present(int index) const
{
    const StoreValue *value = field(index);
    return value && !value->isNull() ? value : nullptr;
}

const StoreValue &FieldRecord::required(int index) const
{
    const StoreValue *value = field(index);
    if (!value)
        failMissing(index);
    return *value;
}

void FieldRecord::failMissing(int index) const
{
    throw TypeError(QStringLiteral("Field %1 of %2 is missing.").arg(index).arg(m_recordName));
}

void FieldRecord::failKind(int index, const QString &expected, const StoreValue &found,
                           const QString &where) const
{
    throw TypeError(QStringLiteral("Field %1 of %2 must be %3, found %4%5.")
                        .arg(QString::number(index), m_recordName, expected, found.describeKind(),
                             where));
}

qint64 FieldRecord::requiredInt(int index) const
{
    const StoreValue &value = required(index);
    if (value.kind() == StoreValue::Kind::Int)
        return value.intValue();
    if (value.kind() != StoreValue::Kind::Real || !std::isfinite(value.realValue()))
        failKind(index, QStringLiteral("a number"), value);
    const double real = value.realValue();
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (real >= kTwoPow63)
        return std::numeric_limits<qint64>::max();
    if (real <= -kTwoPow63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(real);
}

double FieldRecord::requiredReal(int index) const
{
    const StoreValue &value = required(index);
    if (value.kind() == StoreValue::Kind::Real)
        return value.realValue();
    if (value.kind() == StoreValue::Kind::Int)
        return static_cast<double>(value.intValue());
    failKind(index, QStringLiteral("a real"), value);
}

const StoreValue &FieldRecord::requiredOfKind(int index, StoreValue::Kind kind,
                                              const char *expected) const
{
    const StoreValue &value = required(index);
    if (value.kind() != kind)
        failKind(index, QLatin1String(expected), value);
    return value;
}

const StoreValue *FieldRecord::presentOfKind(int index, StoreValue::Kind kind,
                                             const char *expected) const
{
    const StoreValue *value = present(index);
    if (value && value->kind() != kind)
        failKind(index, QLatin1String(expected) + QStringLiteral(" or null"), *value);
    return value;
}

bool FieldRecord::requiredBool(int index) const
{
    return requiredOfKind(index, StoreValue::Kind::Bool, "a boolean").boolValue();
}

QString FieldRecord::requiredString(int index) const
{
    return requiredOfKind(index, StoreValue::Kind::String, "a string").stringValue();
}

std::optional<QString> FieldRecord::nullableString(int index) const
{
    const StoreValue *value = presentOfKind(index, StoreValue::Kind::String, "a string");
    return value ? std::optional<QString>(value->stringValue()) : std::nullopt;
}

QString FieldRecord::stringOr(int index, const QString &defaultValue) const
{
    const StoreValue *value = presentOfKind(index, StoreValue::Kind::String, "a string");
    return value ? value->stringValue() : defaultValue;
}

bool FieldRecord::boolOr(int index, bool defaultValue) const
{
    const StoreValue *value = presentOfKind(index, StoreValue::Kind::Bool, "a boolean");
    return value ? value->boolValue() : defaultValue;
}

StoreList FieldRecord::listOr(int index, const StoreList &defaultValue) const
{
    const StoreValue *value = presentOfKind(index, StoreValue::Kind::List, "a list");
    return value ? value->list() : defaultValue;
}

}  // namespace quarn
