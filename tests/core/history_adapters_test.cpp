#include "core/storage/history_adapters.h"

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/date_time.h"
#include "store/quarn_error.h"
#include "store/type_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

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

TEST_F(HistoryAdaptersTest, RegistersEachAdapterOnlyOnce)
{
    EXPECT_NO_THROW(registerHistoryAdapters(registry));
    EXPECT_TRUE(registry.hasAdapterFor(0));
    EXPECT_TRUE(registry.hasAdapterFor(1));
}

}  // namespace
}  // namespace ostrel
