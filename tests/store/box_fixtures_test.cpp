// The history boxes of the fixtures, written by an independent implementation, opened through
// the engine: what survives, what is cut, and what is counted.

#include "box_test_support.h"
#include "kept_copy_support.h"

#include "store/aes_cbc_cipher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quarn;
using namespace quarn::test;

namespace {

QJsonObject expected()
{
    return QJsonDocument::fromJson(readFixture("expected.json")).object();
}

QList<qint64> orderOf(const Box &box)
{
    return box.get("__order__").intList();
}

QList<qint64> ids(const QJsonArray &array)
{
    QList<qint64> values;
    for (const QJsonValue &value : array)
        values.append(value.toInteger());
    return values;
}

class BoxFixturesTest : public StoreFolderTest {
protected:
    void copyFixture(const QString &fixture, const QString &boxName)
    {
        writeBytes(boxName + ".quarn", readFixture(fixture));
    }

    std::shared_ptr<const AesCbcCipher> historyKey()
    {
        const QByteArray key = QByteArray::fromHex(readFixture("history_enc.key.hex").trimmed());
        return std::make_shared<const AesCbcCipher>(QByteArrayView(key));
    }
};

TEST_F(BoxFixturesTest, PlainAndEncryptedHistoryOpenExactly)
{
    const QJsonObject json = expected();
    for (const bool encrypted : {false, true}) {
        const QString name = encrypted ? "history_enc" : "history_plain";
        copyFixture(name + ".quarn", name);
        auto box = open(name, encrypted ? historyKey() : nullptr);
        EXPECT_TRUE(warnings.warnings().isEmpty()) << name.toStdString();
        EXPECT_EQ(box->length(), json["live_keys"].toInt());
        EXPECT_EQ(box->keyIndex().deletedEntries(), json["deleted_frames"].toInt());
        EXPECT_EQ(orderOf(*box), ids(json["order"].toArray()));
        EXPECT_EQ(box->get("__next_id__"), StoreValue(json["next_id"].toInteger()));
        EXPECT_EQ(box->get("__schema_version__"), StoreValue(json["schema_version"].toInteger()));
        for (const QJsonValue &entry : json["history"].toArray()) {
            const Entry *stored = box->get(entry["id"].toInteger()).as<Entry>();
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->text, entry["text"].isNull()
                                        ? std::nullopt
                                        : std::optional<QString>(entry["text"].toString()));
            EXPECT_EQ(stored->hash, entry["hash"].toInteger());
            EXPECT_EQ(stored->appName, entry["appName"].toString());
            EXPECT_EQ(stored->isFavorite, entry["isFavorite"].toBool());
            EXPECT_EQ(stored->timestampMs, entry["timestamp"].toInteger());
            EXPECT_EQ(stored->files.size(), entry["files"].toArray().size());
        }
        // What we write into it reads back, behind the foreign frames.
        runTask(box->put("__next_id__", 6));
        runTask(box->close());
        auto again = open(name, encrypted ? historyKey() : nullptr);
        EXPECT_EQ(again->get("__next_id__"), StoreValue(6));
        EXPECT_EQ(again->length(), json["live_keys"].toInt());
        runTask(again->close());
    }
}

TEST_F(BoxFixturesTest, DamagedFilesAreCutToTheirRecoveryLength)
{
    const QJsonObject damaged = expected()["damaged"].toObject();
    for (const QString &fixture : damaged.keys()) {
        const QString name = QString(fixture).remove(".quarn");
        copyFixture(fixture, name);
        const qsizetype before = warnings.warnings().count("Recovering corrupted box.");
        auto box = open(name);
        EXPECT_EQ(warnings.warnings().count("Recovering corrupted box."), before + 1)
            << name.toStdString();
        const QJsonObject facts = damaged[fixture].toObject();
        EXPECT_EQ(bytes(fixture).size(), facts["recovered_length"].toInteger());
        EXPECT_EQ(orderOf(*box), ids(facts["order"].toArray()));
        runTask(box->close());
    }
}

TEST_F(BoxFixturesTest, EncryptedHistoryWithoutItsKeyIsTreatedAsDamage)
{
    copyFixture("history_enc.quarn", "history_enc");
    const QByteArray before = bytes("history_enc.quarn");
    auto box = open("history_enc");
    // Cut to nothing, and every byte kept beside the box for the key that can read them.
    EXPECT_EQ(keptCutOf(warnings.warnings()), before);
    EXPECT_EQ(bytes("history_enc.quarn").size(), 0);
    EXPECT_EQ(box->length(), 0);
}

}  // namespace
