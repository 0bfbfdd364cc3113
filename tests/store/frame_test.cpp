#include "codec_test_support.h"

#include "store/aes_cbc_cipher.h"
#include "store/internal/crc32.h"
#include "store/internal/frame_format.h"
#include "store/internal/frame_reader.h"
#include "store/internal/frame_writer.h"

#include <QRandomGenerator>
#include <QtEndian>

using namespace quarn;
using namespace quarn::test;

namespace {

QList<int> testKey(int first)
{
    QList<int> key;
    for (int i = 0; i < 32; ++i)
        key.append((first + i * 7) % 256);
    return key;
}

class FrameTest : public ::testing::Test {
protected:
    QByteArray write(const QList<Frame> &frames, const AesCbcCipher *cipher = nullptr)
    {
        BinaryWriter writer(*registry);
        for (const Frame &frame : frames)
            writeFrame(writer, frame, cipher);
        return toByteArray(writer.toBytes());
    }

    // Reads frames until the first bad one; returns them and where reading stopped.
    std::pair<QList<Frame>, qsizetype> readAll(const QByteArray &bytes,
                                               const AesCbcCipher *cipher = nullptr)
    {
        BinaryReader reader(bytes, *registry);
        QList<Frame> frames;
        while (reader.offset() < reader.limit()) {
            const qsizetype start = reader.offset();
            std::optional<Frame> frame = readFrame(reader, cipher, start);
            if (!frame)
                return {frames, start};
            frames.append(*frame);
        }
        return {frames, -1};
    }

    // Rewrites the CRC of the frame at `start` so that it is good again after tampering.
    static void fixCrc(QByteArray &bytes, qsizetype start, quint32 seed = 0)
    {
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + start);
        const quint32 crc = crc32(span(bytes), seed, start, length - 4);
        qToLittleEndian(crc, bytes.data() + start + length - 4);
    }

    std::unique_ptr<TypeRegistry> registry = startupRegistry();
};

TEST_F(FrameTest, NullUnderKeyOneAndItsDeletion)
{
    BinaryWriter writer(*registry);
    EXPECT_EQ(writeFrame(writer, Frame(1, StoreValue()), nullptr), 14u);
    EXPECT_EQ(writeFrame(writer, Frame::deletedFrame(1), nullptr), 13u);
    EXPECT_EQ(toByteArray(writer.toBytes()).toHex(),
              QByteArray("0e000000" "0001000000" "00" "757123c0" "0d000000" "0001000000" "9c94faaf"));

    const auto [frames, badOffset] = readAll(toByteArray(writer.toBytes()));
    EXPECT_EQ(badOffset, -1);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_FALSE(frames[0].deleted);
    EXPECT_EQ(frames[0].value, StoreValue());
    EXPECT_EQ(frames[0].length, 14u);
    EXPECT_EQ(frames[0].offset, 0);
    EXPECT_TRUE(frames[1].deleted);
    EXPECT_EQ(frames[1].length, 13u);
    EXPECT_EQ(frames[1].offset, 14);
}

TEST_F(FrameTest, KeysOfBothKindsRoundTrip)
{
    const QList<Frame> written{Frame(0, "zero"), Frame(4294967295, 1.5), Frame("", true),
                               Frame(QString(255, u'k'), StoreList{1}),
                               Frame(QStringLiteral("cl\u00e9"), StoreValue::object(TimeOfDay{1, 2})),
                               Frame::deletedFrame("gone")};
    const auto [frames, badOffset] = readAll(write(written));
    EXPECT_EQ(badOffset, -1);
    ASSERT_EQ(frames.size(), written.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].key, written[i].key);
        EXPECT_EQ(frames[i].value, written[i].value);
        EXPECT_EQ(frames[i].deleted, written[i].deleted);
    }
    // A string key is its tag, its byte count and its UTF-8.
    EXPECT_EQ(write({Frame::deletedFrame(QStringLiteral("\u00e9"))}).mid(4, 4).toHex(),
              QByteArray("0102c3a9"));
}

TEST_F(FrameTest, TheKeyWriterKeepsOnlyTheLowBits)
{
    BinaryWriter writer(*registry);
    writeFrameKey(writer, qint64(0x100000005));
    EXPECT_EQ(toByteArray(writer.toBytes()).toHex(), QByteArray("0005000000"));
}

TEST_F(FrameTest, BadFramesEndTheReadingAtTheirOffset)
{
    const QByteArray good = write({Frame(1, "a"), Frame(2, "b")});
    const qsizetype second = 4 + 5 + 6 + 4;  // length, key, the string "a", CRC
    struct Case {
        const char *name;
        QByteArray bytes;
        qsizetype badOffset;
    };
    QByteArray wrongCrc = good;
    wrongCrc[3 + 5] = char(wrongCrc[3 + 5] ^ 1);  // a key byte of the first frame
    QByteArray shortLength = good;
    qToLittleEndian<quint32>(7, shortLength.data() + second);
    QByteArray longLength = good;
    qToLittleEndian<quint32>(1000, longLength.data() + second);
    const Case cases[] = {
        {"empty file", QByteArray(), -1},
        {"all good", good, -1},
        {"one stray byte", good + hex("00"), good.size()},
        {"three stray bytes", good + hex("0a0b0c"), good.size()},
        {"last frame cut short", good.left(good.size() - 1), second},
        {"first frame's CRC wrong", wrongCrc, 0},
        {"length below 8", shortLength, second},
        {"length past the end", longLength, second},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.bytes).second, c.badOffset);
    }
}

TEST_F(FrameTest, ABadFrameLeavesTheReaderWhereItWas)
{
    const QByteArray bytes = write({Frame(1, "a")}).left(10);
    BinaryReader reader(bytes, *registry);
    EXPECT_FALSE(readFrame(reader, nullptr, 0));
    EXPECT_EQ(reader.offset(), 0);
}

TEST_F(FrameTest, GoodCrcButUndecodableContentRaisesItsError)
{
    QByteArray badKey = write({Frame(1, "a")});
    badKey[4] = 2;
    fixCrc(badKey, 0);
    expectError<QuarnError>([&] { readAll(badKey); },
                            QStringLiteral("Unsupported key type. Frame might be corrupted."));

    // A frame of length 8 has no room for its key.
    QByteArray empty = hex("08000000" "00000000");
    fixCrc(empty, 0);
    expectError<RangeError>([&] { readAll(empty); }, QStringLiteral("Not enough bytes available."));

    // A value that runs past its frame's area, though the file goes on.
    QByteArray overrun = write({Frame(1, "abc"), Frame(2, "x")});
    overrun[9 + 1] = 9;  // the string's byte count
    fixCrc(overrun, 0);
    expectError<RangeError>([&] { readAll(overrun); }, QStringLiteral("Not enough bytes available."));

    QByteArray unknownType = write({Frame(1, StoreValue())});
    unknownType[9] = char(0x63);
    fixCrc(unknownType, 0);
    EXPECT_THROW(readAll(unknownType), QuarnError);
}

TEST_F(FrameTest, BytesThatTheValueLeavesUnusedAreSkipped)
{
    // The first frame's value is the single byte 00 followed by two spare bytes.
    QByteArray bytes = hex("10000000" "0001000000" "00" "eeee" "00000000") + write({Frame(2, 5)});
    fixCrc(bytes, 0);
    const auto [frames, badOffset] = readAll(bytes);
    EXPECT_EQ(badOffset, -1);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].value, StoreValue());
    EXPECT_EQ(frames[0].length, 16u);
    EXPECT_EQ(frames[1].key, StoreKey(2));
    EXPECT_EQ(frames[1].value, StoreValue(5));
    EXPECT_EQ(frames[1].offset, 16);
}

TEST_F(FrameTest, EncryptedFramesRoundTripAndNeedTheirKey)
{
    const AesCbcCipher cipher(testKey(3));
    const AesCbcCipher sameKey(testKey(3));
    const AesCbcCipher otherKey(testKey(4));
    const QList<Frame> written{Frame(1, StoreValue()), Frame("s", QString(5000, u'x')),
                               Frame::deletedFrame(1)};
    const QByteArray bytes = write(written, &cipher);
    // null (1 byte) encrypts to the vector and one block: 4 + 5 + 32 + 4.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData()), 45u);

    const auto [frames, badOffset] = readAll(bytes, &sameKey);
    EXPECT_EQ(badOffset, -1);
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[1].value, written[1].value);
    EXPECT_TRUE(frames[2].deleted);

    EXPECT_EQ(readAll(bytes, &otherKey).second, 0);
    EXPECT_EQ(readAll(bytes).second, 0);
    EXPECT_EQ(readAll(write(written), &cipher).second, 0);
}

TEST_F(FrameTest, EncryptedValueDamageBehindAGoodCrcRaisesTheCipherError)
{
    const AesCbcCipher cipher(testKey(3));
    QByteArray bytes = write({Frame(1, "abc")}, &cipher);
    // Cut the encrypted value to 15 bytes (less than a vector) and fix up length and CRC.
    bytes.remove(bytes.size() - 4 - 17, 17);
    qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data());
    fixCrc(bytes, 0, cipher.keyCrc());
    EXPECT_THROW(readAll(bytes, &cipher), RangeError);
}

TEST_F(FrameTest, DamageBehindARepairedCrcNeverCrashesTheReader)
{
    QRandomGenerator random(99);
    const AesCbcCipher cipher(testKey(9));
    const QList<Frame> frames{Frame(1, StoreList{"a", 2.5, StoreMap{{"k", QStringList{"v"}}}}),
                              Frame("key", StoreValue::object(Color{})),
                              Frame(3, StoreValue::object(BigInteger::parse(u"-77")))};
    for (const AesCbcCipher *withCipher : {static_cast<const AesCbcCipher *>(nullptr), &cipher}) {
        const QByteArray clean = write({frames[0]}, withCipher);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = clean;
            for (int i = 0, n = random.bounded(1, 4); i < n; ++i)
                bytes[random.bounded(4, int(bytes.size()) - 4)] = char(random.bounded(256));
            fixCrc(bytes, 0, withCipher ? withCipher->keyCrc() : 0);
            try {
                readAll(bytes + write(frames.mid(1), withCipher), withCipher);
            } catch (const QuarnError &) {
            }
        }
    }
}

TEST(FrameRecordTest, EqualityTextAndHash)
{
    Frame a(7, "v");
    Frame b(7, "v");
    b.offset = 99;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.length = 20;
    EXPECT_NE(a, b);
    EXPECT_NE(Frame::deletedFrame(7), Frame(7, StoreValue()));
    EXPECT_NE(qHash(Frame::deletedFrame(7)), qHash(Frame(7, StoreValue())));

    EXPECT_EQ(a.toString(), QStringLiteral("Frame(key: 7, value: v, length: null, offset: -1)"));
    EXPECT_EQ(b.toString(), QStringLiteral("Frame(key: 7, value: v, length: 20, offset: 99)"));
    Frame deleted = Frame::deletedFrame("k");
    EXPECT_EQ(deleted.toString(), QStringLiteral("Frame.deleted(key: k, length: null)"));
    EXPECT_FALSE(deleted.lazy);
    EXPECT_EQ(deleted.offset, -1);
}

}  // namespace
