#include "core/storage/history_adapters.h"

#include "store/big_integer.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/date_time.h"
#include "store/field_record.h"
#include "store/quarn_error.h"
#include "store/type_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

class HistoryAdaptersTest : public ::testing::Test {
protected:
    HistoryAdaptersTest()
    {
        registry.registerBuiltInAdapters();
        registerHistoryAdapters(registry);
    }

    ClipboardEntry decode(const QByteArray &bytes)
    {
        quarn::BinaryReader reader(bytes, registry);
        const quarn::StoreValue value = reader.readValue();
        const ClipboardEntry *entry = value.as<ClipboardEntry>();
        if (!entry)
            throw std::runtime_error("not an entry: " + value.describeKind().toStdString());
        return *entry;
    }

    QByteArray encode(const ClipboardEntry &entry)
    {
        quarn::BinaryWriter writer(registry);
        writer.writeValue(quarn::StoreValue::object(entry));
        return writer.takeBytes();
    }

    quarn::TypeRegistry registry;
};

// Entries written by an independent implementation of the format.
TEST_F(HistoryAdaptersTest, ReadsAndWritesTheFixtureEntriesExactly)
{
    QFile file(QStringLiteral(OSTREL_FIXTURES "/values.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int seen = 0;
    for (const QJsonValue &item : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject fixture = item.toObject();
        const QJsonObject value = fixture.value("value").toObject();
        if (!value.contains("clipboardEntry"))
            continue;
        ++seen;
        SCOPED_TRACE(fixture.value("name").toString().toStdString());
        const QJsonObject want = value.value("clipboardEntry").toObject();
        const QByteArray bytes = QByteArray::fromHex(fixture.value("hex").toString().toLatin1());
        const ClipboardEntry entry = decode(bytes);

        QList<ClipboardEntryFile> files;
        for (const QJsonValue &f : want.value("files").toArray())
            files << ClipboardEntryFile{f["path"].toString(), f["isDirectory"].toBool()};
        auto optionalText = [&](const char *key) -> std::optional<QString> {
            return want.value(key).isNull() ? std::nullopt
                                            : std::optional<QString>(want.value(key).toString());
        };
        const ClipboardEntry expected{
            .id = want["id"].toInteger(),
            .text = optionalText("text"),
            .html = optionalText("html"),
            .imageFile = optionalText("imageFile"),
            .files = files,
            .hash = want["hash"].toInteger(),
            .appName = want["appName"].toString(),
            .isFavorite = want["isFavorite"].toBool(),
            .timestamp = QDateTime::fromMSecsSinceEpoch(want["timestampMs"].toInteger(), Qt::UTC),
        };
        EXPECT_EQ(entry, expected);
        EXPECT_EQ(entry.timestamp.timeSpec(), Qt::UTC);
        EXPECT_EQ(decode(encode(entry)), entry) << "our bytes read back the same";
        if (entry.id == 12) {
            EXPECT_EQ(encode(entry).toHex(), bytes.toHex()) << "a full record is written as stored";
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(HistoryAdaptersTest, RoundTripsEveryField)
{
    const ClipboardEntry entry{
        .id = 123456789,
        .text = QStringLiteral("grüße \U0001F600"),
        .html = std::nullopt,
        .imageFile = QStringLiteral("Ostrel_2026-12-16_04.05.06.png"),
        .files = {{"/a b/c", false}, {"/d", true}},
        .hash = std::numeric_limits<qint64>::min(),
        .appName = QStringLiteral("Editor"),
        .isFavorite = true,
        .timestamp = QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC),
    };
    EXPECT_EQ(decode(encode(entry)), entry);
    EXPECT_EQ(decode(encode(entry.copyWith({.hash = std::numeric_limits<qint64>::max()}))).hash,
              std::numeric_limits<qint64>::max());
}

// A text is read into the form it is kept in and written back as the same bytes: the format
// is that of a string, whatever the form.
TEST_F(HistoryAdaptersTest, TextsAreKeptInTheirFormAndWrittenAsTheStringTheyAre)
{
    const struct {
        QString text;
        bool latin1;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("plain"), true},
        {QStringLiteral("caf\u00E9 \u00FF"), true},
        {QStringLiteral("\u65E5\u672C"), false},
        {QStringLiteral("x \U0001F600"), false},
        {QStringLiteral("\uFEFFbom"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ClipboardEntry entry{.id = 4, .text = c.text, .html = QStringLiteral("<i>h</i>"),
                                   .hash = 9, .appName = QStringLiteral("Mail"),
                                   .timestamp = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC)};
        const QByteArray bytes = encode(entry);
        // The same record with every field a plain value, as the store writes strings.
        quarn::BinaryWriter reference(registry);
        reference.writeByte(32);  // stored id of type id 0
        quarn::writeFieldRecord(
            reference, {quarn::StoreValue(entry.id), quarn::StoreValue(c.text),
                        quarn::StoreValue(*entry.html), quarn::StoreValue(),
                        quarn::StoreValue(quarn::StoreList()),
                        quarn::StoreValue::object(quarn::BigInteger{boost::multiprecision::cpp_int(9)}),
                        quarn::StoreValue(entry.appName), quarn::StoreValue(false),
                        quarn::StoreValue::object(quarn::DateTime::fromQDateTime(entry.timestamp))});
        EXPECT_EQ(bytes.toHex(), reference.takeBytes().toHex());
        const ClipboardEntry read = decode(bytes);
        ASSERT_TRUE(read.text);
        EXPECT_EQ(read.text->isLatin1(), c.latin1);
        EXPECT_EQ(read.text->toString(), c.text);
        EXPECT_EQ(read, entry);
        EXPECT_EQ(encode(read).toHex(), bytes.toHex());
    }
}

// Every entry record of a box written before texts were kept one byte a character is read and
// written again byte for byte as it lies in the box file.
TEST_F(HistoryAdaptersTest, TheEntriesOfAnOlderBoxAreWrittenBackAsStored)
{
    QFile file(QStringLiteral(OSTREL_FIXTURES "/history_plain.quarn"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray box = file.readAll();
    int found = 0;
    for (qsizetype at = 0; at + 2 < box.size(); ++at) {
        if (quint8(box[at]) != 32 || box[at + 1] == 0)
            continue;  // not the start of an entry record (type id 0, one field or more)
        const QByteArray rest = box.mid(at);
        quarn::BinaryReader reader(rest, registry);
        std::optional<ClipboardEntry> entry;
        try {
            const quarn::StoreValue value = reader.readValue();
            if (const ClipboardEntry *e = value.as<ClipboardEntry>())
                entry = *e;
        } catch (const quarn::QuarnError &) {
        }
        if (!entry)
            continue;
        ++found;
        SCOPED_TRACE(entry->id);
        EXPECT_EQ(encode(*entry).toHex(), rest.left(reader.offset()).toHex());
    }
    EXPECT_EQ(found, 4) << "the three entries of its history and one written over";
}

TEST_F(HistoryAdaptersTest, DamagedRecordsFailWithTheReadersErrors)
{
    const ClipboardEntry entry{.id = 1, .text = QStringLiteral("t"),
                               .timestamp = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)};
    const QByteArray bytes = encode(entry);
    for (qsizetype cut = 1; cut < bytes.size(); ++cut) {
        try {
            decode(bytes.left(cut));
            ADD_FAILURE() << "a record cut at " << cut << " was read";
        } catch (const quarn::QuarnError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Not enough bytes available.")) << cut;
        } catch (const std::exception &e) {
            ADD_FAILURE() << "cut at " << cut << ": " << e.what();
        }
    }
    // Field 5 (the hash) written as an integer instead of a big integer: a type error.
    quarn::BinaryWriter writer(registry);
    writer.writeByte(32);  // stored id of type id 0
    writer.writeByte(3);
    writer.writeByte(0);
    writer.writeValue(quarn::StoreValue(qint64(1)));
    writer.writeByte(5);
    writer.writeValue(quarn::StoreValue(qint64(9)));
    writer.writeByte(8);
    writer.writeValue(quarn::StoreValue::object(quarn::DateTime(0, true)));
    EXPECT_ANY_THROW(decode(writer.takeBytes()));
}

// The record as FieldRecord reads it, field by field: the reference for what the adapter must
// give for any bytes (its result, or the text of its error).
ClipboardEntry referenceEntry(quarn::BinaryReader &reader)
{
    const quarn::FieldRecord record =
        quarn::FieldRecord::read(reader, QStringLiteral("ClipboardEntry"));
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

template <typename Read>
QString outcome(Read read)
{
    try {
        const ClipboardEntry entry = read();
        QStringList files;
        for (const ClipboardEntryFile &file : entry.files)
            files << file.toString();
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
            .arg(QString::number(entry.id),
                 entry.text ? entry.text->toString() : QStringLiteral("<null>"),
                 entry.html.value_or(QStringLiteral("<null>")),
                 entry.imageFile.value_or(QStringLiteral("<null>")), files.join(u','),
                 QString::number(entry.hash), entry.appName,
                 QString::number(entry.isFavorite),
                 entry.timestamp.toString(Qt::ISODateWithMs) + QString::number(entry.timestamp.timeSpec()));
    } catch (const quarn::QuarnError &e) {
        return QStringLiteral("error: ") + e.message();
    }
}

// A record of the given fields; each field is written by its own function, so that a case can
// put any bytes there.
using FieldBytes = std::function<void(quarn::BinaryWriter &)>;

QByteArray record(const quarn::TypeRegistry &registry, const QList<std::pair<int, FieldBytes>> &fields)
{
    quarn::BinaryWriter writer(registry);
    writer.writeByte(fields.size());
    for (const auto &[index, write] : fields) {
        writer.writeByte(index);
        write(writer);
    }
    return writer.takeBytes();
}

FieldBytes value(quarn::StoreValue v)
{
    return [v](quarn::BinaryWriter &writer) { writer.writeValue(v); };
}

FieldBytes bigIntegerText(QByteArray text)
{
    return [text](quarn::BinaryWriter &writer) {
        writer.writeByte(17);
        writer.writeByte(int(text.size()));
        writer.writeBytes(std::span(reinterpret_cast<const quint8 *>(text.constData()),
                                    size_t(text.size())));
    };
}

FieldBytes utcTime(qint64 milliseconds)
{
    return value(quarn::StoreValue::object(quarn::DateTime(milliseconds * 1000, true)));
}

// A string field of these bytes, its byte count as given (the bytes' own by default).
FieldBytes stringBytes(QByteArray bytes, std::optional<quint32> count = std::nullopt)
{
    return [bytes, count](quarn::BinaryWriter &writer) {
        writer.writeByte(4);
        writer.writeUint32(count.value_or(quint32(bytes.size())));
        writer.writeBytes(std::span(reinterpret_cast<const quint8 *>(bytes.constData()),
                                    size_t(bytes.size())));
    };
}

TEST_F(HistoryAdaptersTest, ReadsEveryRecordAsTheFieldRecordDoes)
{
    const FieldBytes id = value(quarn::StoreValue(qint64(5)));
    const FieldBytes hash = bigIntegerText("77");
    const FieldBytes time = utcTime(1700000000123);
    QList<QList<std::pair<int, FieldBytes>>> cases;
    // The hash, as decimal text of every shape.
    for (const char *text : {"0", "42", "-42", "+7", "-0", "0009", "9223372036854775807",
                             "9223372036854775808", "-9223372036854775808",
                             "-9223372036854775809", "123456789012345678901234567890",
                             "-99999999999999999999", "-", "+", "", "12a", " 1", "1-",
                             "\xef\xbc\x91", "\xff"})
        cases.append({{0, id}, {5, bigIntegerText(text)}, {8, time}});
    const quarn::StoreValue file = quarn::StoreValue::object(ClipboardEntryFile{"/a/b", true});
    cases += QList<QList<std::pair<int, FieldBytes>>>{
        {{0, value(7.9)}, {5, hash}, {8, time}},
        {{0, value(quarn::StoreValue(1e300))}, {5, hash}, {8, time}},
        {{5, hash}, {8, time}},
        {{0, id}, {8, time}},
        {{0, id}, {5, hash}},
        {{0, id}, {5, value(quarn::StoreValue(qint64(9)))}, {8, time}},
        {{0, id}, {5, hash}, {8, value(quarn::StoreValue::object(quarn::DateTime(-5500, false)))}},
        {{0, id}, {5, hash}, {8, value(quarn::StoreValue::object(quarn::PlainDateTime(1000)))}},
        {{0, id}, {5, hash}, {8, utcTime(-quarn::DateTime::kMaxMilliseconds)}},
        {{0, id}, {5, hash}, {8, utcTime(-1)}},
        {{0, id}, {1, value("text")}, {2, value(nullptr)}, {3, value("img.png")},
         {4, value(quarn::StoreList{file, file})}, {5, hash}, {6, value("Mail")},
         {7, value(true)}, {8, time}},
        {{0, id}, {4, value(quarn::StoreList{file, quarn::StoreValue(qint64(1))})}, {5, hash},
         {8, time}},
        {{0, id}, {4, value(quarn::StoreList{})}, {5, hash}, {8, time}},
        {{0, id}, {4, value(nullptr)}, {6, value(nullptr)}, {7, value(nullptr)}, {5, hash},
         {8, time}},
        {{0, id}, {1, value(qint64(3))}, {5, hash}, {8, time}},
        {{0, id}, {6, value(false)}, {5, hash}, {8, time}},
        {{0, id}, {7, value(qint64(1))}, {5, hash}, {8, time}},
        {{0, id}, {1, value("first")}, {1, value(nullptr)}, {5, value(qint64(1))}, {5, hash},
         {8, time}},
        {{0, id}, {5, hash}, {5, value("later")}, {8, time}},
        {{0, id}, {12, value("unknown index")}, {200, value(quarn::StoreList{})}, {5, hash},
         {8, time}},
        // Texts as bytes: ASCII (kept as it is read), UTF-8 beyond it, a byte-order mark,
        // bytes that are no UTF-8, and counts that run past the record.
        {{0, id}, {1, stringBytes("plain ascii \x7f")}, {6, stringBytes("Mail")}, {5, hash},
         {8, time}},
        {{0, id}, {1, stringBytes("")}, {6, stringBytes("")}, {5, hash}, {8, time}},
        {{0, id}, {1, stringBytes("caf\xc3\xa9 \xe6\x97\xa5")}, {6, stringBytes("\xc3\x89" "d")},
         {5, hash}, {8, time}},
        {{0, id}, {1, stringBytes("\xef\xbb\xbf" "bom")}, {5, hash}, {8, time}},
        {{0, id}, {1, stringBytes("ok \xff\xfe")}, {5, hash}, {8, time}},
        {{0, id}, {5, hash}, {8, time}, {6, stringBytes("Mai\xc3")}},
        {{0, id}, {5, hash}, {8, time}, {1, stringBytes("abc", 10)}},
        {{0, id}, {5, hash}, {8, time}, {1, stringBytes("abc", 0xffffffff)}},
        {{0, id}, {5, hash}, {8, time},
         {4, value(quarn::StoreList{quarn::StoreValue::object(ClipboardEntryFile{"/\u00E9/f", false})})}},
        {},
    };
    for (const auto &fields : cases) {
        const QByteArray bytes = record(registry, fields);
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString want = outcome([&] {
            quarn::BinaryReader reader(bytes, registry);
            return referenceEntry(reader);
        });
        const QString got = outcome([&] {
            quarn::BinaryReader reader(bytes, registry);
            return ClipboardEntryAdapter().readObject(reader);
        });
        EXPECT_EQ(got, want);
    }
}

TEST_F(HistoryAdaptersTest, RegistersEachAdapterOnlyOnce)
{
    EXPECT_NO_THROW(registerHistoryAdapters(registry));
    EXPECT_TRUE(registry.hasAdapterFor(0));
    EXPECT_TRUE(registry.hasAdapterFor(1));
}

}  // namespace
}  // namespace ostrel
