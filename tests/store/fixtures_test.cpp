// Values and whole history boxes written by an independent implementation of the format: our
// reader must read them exactly, and what our writer writes must read back the same.

#include "codec_test_support.h"

#include "store/aes_cbc_cipher.h"
#include "store/internal/frame_reader.h"
#include "store/internal/frame_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quarn;
using namespace quarn::test;

namespace {

StoreValue fromTagged(const QJsonObject &tagged);

StoreList valueList(const QJsonArray &array)
{
    StoreList values;
    for (const QJsonValue &item : array)
        values.append(fromTagged(item.toObject()));
    return values;
}

template <typename T, typename Convert>
QList<T> typedList(const QJsonArray &array, Convert convert)
{
    QList<T> values;
    for (const QJsonValue &item : array)
        values.append(convert(item));
    return values;
}

qint64 toInt(const QJsonValue &value) { return value.toInteger(); }
double toReal(const QJsonValue &value) { return value.toDouble(); }
bool toBool(const QJsonValue &value) { return value.toBool(); }
QString toText(const QJsonValue &value) { return value.toString(); }

Entry entryFromJson(const QJsonObject &json, const QString &timestampName)
{
    Entry entry;
    entry.id = json[QStringLiteral("id")].toInteger();
    const auto nullable = [&json](const char *name) -> std::optional<QString> {
        const QJsonValue value = json[QLatin1String(name)];
        return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
    };
    entry.text = nullable("text");
    entry.html = nullable("html");
    entry.imageFile = nullable("imageFile");
    for (const QJsonValue &file : json[QStringLiteral("files")].toArray()) {
        entry.files.append(EntryFile{file[QStringLiteral("path")].toString(),
                                     file[QStringLiteral("isDirectory")].toBool()});
    }
    // Qt's JSON keeps whole numbers as 64-bit integers, so hashes beyond 2^53 arrive exact.
    entry.hash = json[QStringLiteral("hash")].toInteger();
    entry.appName = json[QStringLiteral("appName")].toString();
    entry.isFavorite = json[QStringLiteral("isFavorite")].toBool();
    entry.timestampMs = json[timestampName].toInteger();
    return entry;
}

StoreValue fromTagged(const QJsonObject &tagged)
{
    const QString tag = tagged.keys().first();
    const QJsonValue v = tagged[tag];
    if (tag == u"null")
        return StoreValue();
    if (tag == u"int")
        return v.toInteger();
    if (tag == u"real")
        return v.toDouble();
    if (tag == u"bool")
        return v.toBool();
    if (tag == u"string")
        return v.toString();
    if (tag == u"bytes")
        return QByteArray::fromHex(v.toString().toLatin1());
    if (tag == u"intList")
        return typedList<qint64>(v.toArray(), toInt);
    if (tag == u"realList")
        return typedList<double>(v.toArray(), toReal);
    if (tag == u"boolList")
        return typedList<bool>(v.toArray(), toBool);
    if (tag == u"stringList")
        return QStringList(typedList<QString>(v.toArray(), toText));
    if (tag == u"list")
        return valueList(v.toArray());
    if (tag == u"map") {
        StoreMap map;
        for (const QJsonValue &pair : v.toArray())
            map.insert(fromTagged(pair[0].toObject()), fromTagged(pair[1].toObject()));
        return map;
    }
    if (tag == u"intSet")
        return IntSet(typedList<qint64>(v.toArray(), toInt));
    if (tag == u"realSet")
        return RealSet(typedList<double>(v.toArray(), toReal));
    if (tag == u"stringSet")
        return StringSet(typedList<QString>(v.toArray(), toText));
    if (tag == u"set")
        return ValueSet(valueList(v.toArray()));
    if (tag == u"dateTime") {
        return StoreValue::object(DateTime(v[QStringLiteral("ms")].toInteger() * 1000,
                                           v[QStringLiteral("utc")].toBool()));
    }
    if (tag == u"plainDateTime")
        return StoreValue::object(PlainDateTime(v.toInteger() * 1000));
    if (tag == u"bigInt")
        return StoreValue::object(BigInteger::parse(v.toString()));
    if (tag == u"duration")
        return StoreValue::object(Duration{v.toInteger() * 1000});
    if (tag == u"color") {
        return StoreValue::object(Color{v[QStringLiteral("alpha")].toDouble(),
                                        v[QStringLiteral("red")].toDouble(),
                                        v[QStringLiteral("green")].toDouble(),
                                        v[QStringLiteral("blue")].toDouble(),
                                        *colorSpaceFromName(v[QStringLiteral("colorSpace")].toString())});
    }
    if (tag == u"timeOfDay") {
        return StoreValue::object(TimeOfDay{v[QStringLiteral("hour")].toInt(),
                                            v[QStringLiteral("minute")].toInt()});
    }
    if (tag == u"clipboardEntry")
        return StoreValue::object(entryFromJson(v.toObject(), QStringLiteral("timestampMs")));
    ADD_FAILURE() << "unknown tag " << tag.toStdString();
    return StoreValue();
}

// Fixture values whose stored bytes are not the form our writer writes.
bool isCanonical(const QString &name)
{
    static const QStringList others{
        QStringLiteral("bool byte 7 reads true"),
        QStringLiteral("extended id 0 is null"),
        QStringLiteral("extended id 4 is a string"),
        QStringLiteral("colour legacy FF2196F3"),
        QStringLiteral("ClipboardEntry with only id 7.9, hash and timestamp"),
    };
    return !others.contains(name);
}

QJsonDocument readJson(const QString &name) { return QJsonDocument::fromJson(readFixture(name)); }

TEST(FixtureValuesTest, DecodeExactlyAndOurBytesReadBackTheSame)
{
    const auto registry = historyRegistry();
    const QJsonArray cases = readJson(QStringLiteral("values.json")).array();
    ASSERT_GE(cases.size(), 30);
    for (const QJsonValue &item : cases) {
        const QString name = item[QStringLiteral("name")].toString();
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = QByteArray::fromHex(item[QStringLiteral("hex")].toString().toLatin1());
        const StoreValue expected = fromTagged(item[QStringLiteral("value")].toObject());
        const StoreValue decoded = decode(*registry, bytes);
        EXPECT_EQ(decoded, expected) << decoded.toString().toStdString();
        EXPECT_EQ(decoded.kind(), expected.kind());

        const QByteArray ours = encode(*registry, expected);
        EXPECT_EQ(decode(*registry, ours), expected);
        if (isCanonical(name)) {
            EXPECT_EQ(ours.toHex(), bytes.toHex());
        }
    }
}

// A box file replayed in file order, as loading a box does.
struct Replay {
    QHash<StoreKey, StoreValue> live;
    QList<Frame> frames;
    int displaced = 0;
    qsizetype badOffset = -1;
};

Replay replay(const QByteArray &bytes, const TypeRegistry &registry, const AesCbcCipher *cipher)
{
    Replay result;
    BinaryReader reader(bytes, registry);
    while (reader.offset() < reader.limit()) {
        const qsizetype start = reader.offset();
        const std::optional<Frame> frame = readFrame(reader, cipher, start);
        if (!frame) {
            result.badOffset = start;
            break;
        }
        result.frames.append(*frame);
        const bool present = result.live.contains(frame->key);
        if (frame->deleted)
            result.live.remove(frame->key);
        else
            result.live.insert(frame->key, frame->value);
        if (present)
            ++result.displaced;
    }
    return result;
}

QList<qint64> orderOf(const Replay &box)
{
    const StoreValue order = box.live.value(StoreKey("__order__"));
    if (order.kind() == StoreValue::Kind::IntList)
        return order.intList();
    QList<qint64> ids;
    for (const StoreValue &id : order.list())
        ids.append(id.intValue());
    return ids;
}

std::unique_ptr<AesCbcCipher> fixtureCipher()
{
    const QByteArray key = QByteArray::fromHex(readFixture(QStringLiteral("history_enc.key.hex")).trimmed());
    return std::make_unique<AesCbcCipher>(key);
}

class FixtureBoxTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            cipher = fixtureCipher();
        bytes = readFixture(GetParam() ? QStringLiteral("history_enc.quarn")
                                       : QStringLiteral("history_plain.quarn"));
    }

    std::unique_ptr<TypeRegistry> registry = historyRegistry();
    std::unique_ptr<AesCbcCipher> cipher;
    QByteArray bytes;
};

TEST_P(FixtureBoxTest, ReadsTheHistoryOfTheBox)
{
    const QJsonObject expected = readJson(QStringLiteral("expected.json")).object();
    const Replay box = replay(bytes, *registry, cipher.get());
    EXPECT_EQ(box.badOffset, -1);
    EXPECT_EQ(box.live.size(), expected[QStringLiteral("live_keys")].toInt());
    EXPECT_EQ(box.displaced, expected[QStringLiteral("deleted_frames")].toInt());
    EXPECT_EQ(box.live.value(StoreKey("__next_id__")), StoreValue(expected[QStringLiteral("next_id")].toInteger()));
    EXPECT_EQ(box.live.value(StoreKey("__schema_version__")),
              StoreValue(expected[QStringLiteral("schema_version")].toInteger()));

    QList<qint64> order;
    for (const QJsonValue &id : expected[QStringLiteral("order")].toArray())
        order.append(id.toInteger());
    EXPECT_EQ(orderOf(box), order);

    const QJsonArray history = expected[QStringLiteral("history")].toArray();
    ASSERT_EQ(history.size(), order.size());
    for (qsizetype i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        const Entry *entry = box.live.value(StoreKey(order[i])).as<Entry>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(*entry, entryFromJson(history[i].toObject(), QStringLiteral("timestamp")));
    }
}

TEST_P(FixtureBoxTest, OurFramesOfTheSameChangesReadBackTheSame)
{
    const Replay box = replay(bytes, *registry, cipher.get());
    BinaryWriter writer(*registry);
    for (const Frame &frame : box.frames)
        EXPECT_EQ(writeFrame(writer, frame, cipher.get()), *frame.length);
    const QByteArray ours = toByteArray(writer.toBytes());
    if (!cipher) {
        EXPECT_EQ(ours.toHex(), bytes.toHex());  // byte for byte: no vectors to differ
    }
    const Replay back = replay(ours, *registry, cipher.get());
    EXPECT_EQ(back.badOffset, -1);
    EXPECT_EQ(back.frames, box.frames);
    EXPECT_EQ(back.live, box.live);
}

TEST_P(FixtureBoxTest, ReadWithTheWrongKeyFailsAtTheFirstFrame)
{
    const AesCbcCipher other(QByteArray(32, '\x01'));
    EXPECT_EQ(replay(bytes, *registry, cipher ? nullptr : &other).badOffset, 0);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, FixtureBoxTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Encrypted" : "Plain"; });

TEST(FixtureDamageTest, DamagedFilesStopAtTheirRecoveryLength)
{
    const auto registry = historyRegistry();
    const QJsonObject damaged = readJson(QStringLiteral("expected.json")).object()[QStringLiteral("damaged")].toObject();
    for (const QString &name : {QStringLiteral("torn_tail.quarn"), QStringLiteral("stray_bytes.quarn")}) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject want = damaged[name].toObject();
        const Replay box = replay(readFixture(name), *registry, nullptr);
        EXPECT_EQ(box.badOffset, want[QStringLiteral("recovered_length")].toInteger());
        QList<qint64> order;
        for (const QJsonValue &id : want[QStringLiteral("order")].toArray())
            order.append(id.toInteger());
        EXPECT_EQ(orderOf(box), order);
    }
}

}  // namespace
