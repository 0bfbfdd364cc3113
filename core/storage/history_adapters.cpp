#include "history_adapters.h"

#include "store/big_integer.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/codec_type.h"
#include "store/date_time.h"
#include "store/field_record.h"
#include "store/type_registry.h"

#include <array>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

quarn::StoreValue optionalString(const std::optional<QString> &text)
{
    return text ? quarn::StoreValue(*text) : quarn::StoreValue();
}

// The fields of one record as read, by index, without a hash table per record. The common
// forms (null, integer, boolean, string, an empty list, a big integer of decimal digits, a UTC
// date-time) are decoded here straight from the bytes; anything else goes through the reader's
// readValue, as FieldRecord::read does, so the reads and their errors are the same. The
// values are checked afterwards: when one is not of the kind its field needs, the record is
// handed to FieldRecord, whose accessors fail with the usual TypeError.
template <int N>
class RecordFields {
public:
    // Ascii: a string all of whose bytes are ASCII, kept as those bytes (its Latin-1 form).
    enum class Form : quint8 { Absent, Value, Ascii, BigInt, UtcTime, EmptyList };

    struct Field {
        Form form = Form::Absent;
        quarn::StoreValue value;  // Form::Value
        QByteArray ascii;         // Form::Ascii
        qint64 number = 0;        // the big integer, saturated, or the UTC milliseconds

        // The string of a Form::Value or Form::Ascii field.
        QString text() const
        {
            return form == Form::Ascii ? QString::fromLatin1(ascii) : value.stringValue();
        }
    };

    explicit RecordFields(quarn::BinaryReader &reader)
    {
        const int count = reader.readByte();
        for (int i = 0; i < count; ++i) {
            const int index = reader.readByte();
            if (index >= N) {
                reader.readValue();  // a field this record does not have: read, then ignored
                continue;
            }
            read(reader, m_fields[index]);
        }
    }

    const Field &operator[](int index) const { return m_fields[index]; }

    // The fields as FieldRecord holds them, for its accessors and their messages.
    quarn::FieldRecord toFieldRecord(QString recordName) const
    {
        QHash<int, quarn::StoreValue> values;
        for (int index = 0; index < N; ++index) {
            const Field &field = m_fields[index];
            switch (field.form) {
            case Form::Absent: break;
            case Form::Value: values.insert(index, field.value); break;
            case Form::Ascii: values.insert(index, quarn::StoreValue(field.text())); break;
            case Form::BigInt:
                values.insert(index, quarn::StoreValue::object(quarn::BigInteger{
                                         boost::multiprecision::cpp_int(field.number)}));
                break;
            case Form::UtcTime:
                values.insert(index, quarn::StoreValue::object(
                                         quarn::DateTime(field.number * 1000, true)));
                break;
            case Form::EmptyList: values.insert(index, quarn::StoreValue(quarn::StoreList())); break;
            }
        }
        return quarn::FieldRecord(std::move(recordName), std::move(values));
    }

private:
    static void read(quarn::BinaryReader &reader, Field &field)
    {
        using namespace quarn::codec_type;
        const qsizetype start = reader.offset();
        field.form = Form::Value;
        switch (reader.peekByte()) {
        case kNull:
            reader.skip(1);
            field.value = quarn::StoreValue();
            return;
        case kInt:
            reader.skip(1);
            field.value = reader.readInt();
            return;
        case kBool:
            reader.skip(1);
            field.value = reader.readBool();
            return;
        case kString:
            reader.skip(1);
            if (std::optional<QByteArray> ascii = reader.readAsciiString()) {
                field.form = Form::Ascii;
                field.ascii = std::move(*ascii);
                return;
            }
            field.value = reader.readString();
            return;
        case kList:
            if (reader.availableBytes() >= 5) {
                reader.skip(1);
                if (reader.readUint32() == 0) {
                    field.form = Form::EmptyList;
                    return;
                }
                reader.setOffset(start);
            }
            break;
        case kBigInteger:
            if (readDecimal(reader, field.number)) {
                field.form = Form::BigInt;
                return;
            }
            break;
        case kDateTime:
            if (readUtcTime(reader, field.number)) {
                field.form = Form::UtcTime;
                return;
            }
            break;
        default:
            break;
        }
        field.value = reader.readValue();
    }

    // A big integer whose text is an optional sign and decimal digits, clamped to 64 bits as
    // BigInteger::toInt64Saturated does; false (nothing read) for any other text.
    static bool readDecimal(quarn::BinaryReader &reader, qint64 &out)
    {
        if (reader.availableBytes() < 2)
            return false;
        const quint8 *bytes = reader.buffer().data() + reader.offset();
        const qsizetype length = bytes[1];
        if (reader.availableBytes() < 2 + length)
            return false;
        const quint8 *text = bytes + 2;
        qsizetype i = 0;
        const bool negative = length > 0 && text[0] == '-';
        if (length > 0 && (text[0] == '-' || text[0] == '+'))
            ++i;
        if (i == length)
            return false;
        // The magnitude, held up to one past the largest that a qint64 can take.
        constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;
        quint64 magnitude = 0;
        for (; i < length; ++i) {
            const unsigned digit = unsigned(text[i]) - '0';
            if (digit > 9)
                return false;
            if (magnitude > limit)
                continue;  // beyond the range already: the digits only need checking
            magnitude = magnitude > (limit + 1) / 10 ? limit + 1 : magnitude * 10 + digit;
        }
        if (negative)
            out = magnitude >= limit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
        else
            out = magnitude >= limit ? std::numeric_limits<qint64>::max() : qint64(magnitude);
        reader.skip(2 + length);
        return true;
    }

    // A date-time in UTC within the store's range; false (nothing read) for any other.
    static bool readUtcTime(quarn::BinaryReader &reader, qint64 &milliseconds)
    {
        if (reader.availableBytes() < 10)
            return false;
        const qsizetype start = reader.offset();
        reader.skip(1);
        const double stored = reader.readDouble();
        const bool isUtc = reader.readBool();
        if (!isUtc || !std::isfinite(stored) || !(std::abs(stored) < 9.0e15)) {
            reader.setOffset(start);
            return false;
        }
        const auto whole = qint64(stored);  // truncated toward zero, as readInt does
        if (whole < -quarn::DateTime::kMaxMilliseconds || whole > quarn::DateTime::kMaxMilliseconds) {
            reader.setOffset(start);
            return false;
        }
        milliseconds = whole;
        return true;
    }

    std::array<Field, N> m_fields;
};

using EntryFields = RecordFields<9>;
using FileFields = RecordFields<2>;

// The source application of the entry read last on this thread: a history holds the same few
// names over and over, and equal names share one text.
const QString &sharedAppName(const QString &name)
{
    thread_local QString last;
    if (name != last)
        last = name;
    return last;
}

bool isAbsentOrNull(const EntryFields::Field &field)
{
    return field.form == EntryFields::Form::Absent
           || (field.form == EntryFields::Form::Value && field.value.isNull());
}

std::optional<QString> nullableText(const EntryFields::Field &field)
{
    if (isAbsentOrNull(field))
        return std::nullopt;
    return field.text();
}

// An entry's text in its kept form: the bytes of an ASCII one as they were read.
std::optional<EntryText> nullableEntryText(const EntryFields::Field &field)
{
    if (isAbsentOrNull(field))
        return std::nullopt;
    if (field.form == EntryFields::Form::Ascii)
        return EntryText::fromLatin1(field.ascii);
    return EntryText(field.value.stringValue());
}

bool isNullOr(const EntryFields::Field &field, quarn::StoreValue::Kind kind)
{
    if (kind == quarn::StoreValue::Kind::String && field.form == EntryFields::Form::Ascii)
        return true;
    return field.form == EntryFields::Form::Absent
           || (field.form == EntryFields::Form::Value
               && (field.value.isNull() || field.value.kind() == kind));
}

// Whether the fields build an entry without a type error; an entry that does not goes through
// FieldRecord for its message.
bool isPlainEntry(const EntryFields &fields)
{
    using Form = EntryFields::Form;
    using Kind = quarn::StoreValue::Kind;
    const auto &id = fields[0];
    return id.form == Form::Value && id.value.kind() == Kind::Int
           && isNullOr(fields[1], Kind::String) && isNullOr(fields[2], Kind::String)
           && isNullOr(fields[3], Kind::String)
           && (fields[4].form == Form::EmptyList || isNullOr(fields[4], Kind::Null))
           && fields[5].form == Form::BigInt && isNullOr(fields[6], Kind::String)
           && isNullOr(fields[7], Kind::Bool) && fields[8].form == Form::UtcTime;
}

ClipboardEntry entryFromRecord(const quarn::FieldRecord &record)
{
    return ClipboardEntry{
        .id = record.requiredInt(0),
        .text = record.nullableString(1),
        .html = record.nullableString(2),
        .imageFile = record.nullableString(3),
        .files = record.objectListOr<ClipboardEntryFile>(4),
        .hash = record.requiredObject<quarn::BigInteger>(5).toInt64Saturated(),
        .appName = record.stringOr(6, QString()),
        .isFavorite = record.boolOr(7, false),
        .timestamp = record.requiredObject<quarn::DateTime>(8).toQDateTime().toUTC(),
    };
}

}  // namespace

ClipboardEntryFile ClipboardEntryFileAdapter::readObject(quarn::BinaryReader &reader) const
{
    const FileFields fields(reader);
    using Kind = quarn::StoreValue::Kind;
    const bool pathIsString = fields[0].form == FileFields::Form::Ascii
                              || (fields[0].form == FileFields::Form::Value
                                  && fields[0].value.kind() == Kind::String);
    if (pathIsString && fields[1].form == FileFields::Form::Value
        && fields[1].value.kind() == Kind::Bool) {
        return ClipboardEntryFile{.path = fields[0].text(),
                                  .isDirectory = fields[1].value.boolValue()};
    }
    const quarn::FieldRecord record = fields.toFieldRecord(QStringLiteral("ClipboardEntryFile"));
    return ClipboardEntryFile{.path = record.requiredString(0), .isDirectory = record.requiredBool(1)};
}

void ClipboardEntryFileAdapter::writeObject(quarn::BinaryWriter &writer,
                                            const ClipboardEntryFile &file) const
{
    quarn::writeFieldRecord(writer, {quarn::StoreValue(file.path), quarn::StoreValue(file.isDirectory)});
}

ClipboardEntry ClipboardEntryAdapter::readObject(quarn::BinaryReader &reader) const
{
    const EntryFields fields(reader);
    if (!isPlainEntry(fields)) {
        ClipboardEntry entry = entryFromRecord(fields.toFieldRecord(QStringLiteral("ClipboardEntry")));
        entry.appName = sharedAppName(entry.appName);
        return entry;
    }
    const auto &appName = fields[6];
    const auto &isFavorite = fields[7];
    return ClipboardEntry{
        .id = fields[0].value.intValue(),
        .text = nullableEntryText(fields[1]),
        .html = nullableText(fields[2]),
        .imageFile = nullableText(fields[3]),
        .files = {},
        .hash = fields[5].number,
        .appName = isAbsentOrNull(appName) ? QString() : sharedAppName(appName.text()),
        .isFavorite = isFavorite.form != EntryFields::Form::Absent && !isFavorite.value.isNull()
                      && isFavorite.value.boolValue(),
        .timestamp = QDateTime::fromMSecsSinceEpoch(fields[8].number, Qt::UTC),
    };
}

void ClipboardEntryAdapter::writeObject(quarn::BinaryWriter &writer, const ClipboardEntry &entry) const
{
    quarn::StoreList files;
    files.reserve(entry.files.size());
    for (const ClipboardEntryFile &file : entry.files)
        files << quarn::StoreValue::object(file);
    const quarn::StoreValue fields[] = {
        quarn::StoreValue(entry.id),
        entry.text ? quarn::StoreValue(entry.text->toString()) : quarn::StoreValue(),
        optionalString(entry.html),
        optionalString(entry.imageFile),
        quarn::StoreValue(std::move(files)),
        quarn::StoreValue::object(quarn::BigInteger{boost::multiprecision::cpp_int(entry.hash)}),
        quarn::StoreValue(entry.appName),
        quarn::StoreValue(entry.isFavorite),
        quarn::StoreValue::object(quarn::DateTime::fromQDateTime(entry.timestamp.toUTC())),
    };
    quarn::writeFieldRecord(writer, fields);
}

void registerHistoryAdapters(quarn::TypeRegistry &registry)
{
    if (!registry.hasAdapterFor(1))
        registry.registerAdapter(std::make_shared<ClipboardEntryFileAdapter>());
    if (!registry.hasAdapterFor(0))
        registry.registerAdapter(std::make_shared<ClipboardEntryAdapter>());
}

}  // namespace ostrel
