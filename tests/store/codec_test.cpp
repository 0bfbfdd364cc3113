#include "codec_test_support.h"

#include "store/quarn_list.h"

#include <QRandomGenerator>
#include <QtEndian>

#include <string_view>

using namespace quarn;
using namespace quarn::test;

namespace {

struct Point {
    int x = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

// Writes a Point as one byte under a type id chosen by the test.
class PointAdapter final : public TypeAdapterFor<Point> {
public:
    explicit PointAdapter(int typeId) : m_typeId(typeId) {}
    int typeId() const override { return m_typeId; }
    Point readObject(BinaryReader &reader) const override { return Point{reader.readByte()}; }
    void writeObject(BinaryWriter &writer, const Point &point) const override
    {
        writer.writeByte(point.x);
    }

private:
    int m_typeId;
};

class OtherPointAdapter final : public TypeAdapterFor<Point> {
public:
    int typeId() const override { return 7; }
    Point readObject(BinaryReader &reader) const override { return Point{-reader.readByte()}; }
    void writeObject(BinaryWriter &writer, const Point &point) const override
    {
        writer.writeByte(-point.x);
    }
};

// A base type and a derived one, both polymorphic, to show the exact-type-first rule.
class Shape : public StoreObject {
public:
    QString typeName() const override { return QStringLiteral("Shape"); }
    bool equals(const StoreObject &other) const override { return typeid(other) == typeid(*this); }
    size_t hash(size_t seed) const override { return seed; }
    QString toString() const override { return typeName(); }
};

class Square final : public Shape {
public:
    QString typeName() const override { return QStringLiteral("Square"); }
};

template <typename T>
class MarkerAdapter final : public TypeAdapterFor<T> {
public:
    MarkerAdapter(int typeId, int marker) : m_typeId(typeId), m_marker(marker) {}
    int typeId() const override { return m_typeId; }
    T readObject(BinaryReader &reader) const override
    {
        reader.readByte();
        return T();
    }
    void writeObject(BinaryWriter &writer, const T &) const override { writer.writeByte(m_marker); }

private:
    int m_typeId;
    int m_marker;
};

struct ByteCase {
    const char *name;
    StoreValue value;
    const char *hex;
};

class CodecTest : public ::testing::Test {
protected:
    std::unique_ptr<TypeRegistry> registry = startupRegistry();
};

TEST_F(CodecTest, ValuesEncodeToTheirDocumentedBytes)
{
    const ByteCase cases[] = {
        {"integer 5", 5, "010000000000001440"},
        {"string abc", "abc", "0403000000616263"},
        {"null", StoreValue(), "00"},
        {"true", true, "0301"},
        {"false", false, "0300"},
        {"real", 1.5, "02000000000000f83f"},
        {"byte list is type 5", QByteArray("\x00\x7f\xff", 3), "0503000000007fff"},
        {"empty list of strings", QStringList(), "0900000000"},
        {"list of values holding integers stays type 10", StoreList{1, 2},
         "0a0200000001000000000000f03f010000000000000040"},
        {"list of integers", QList<qint64>{1, -2}, "0602000000000000000000f03f00000000000000c0"},
        {"list of booleans", QList<bool>{true, false}, "08020000000100"},
        {"map keeps b before a", StoreMap{{"b", 2}, {"a", 1}},
         "0b0200000004010000006201000000000000004004010000006101000000000000f03f"},
        {"set of strings", StringSet{"z", "y"}, "0f02000000010000007a0100000079"},
        {"set of values", ValueSet{1, "one"}, "130200000001000000000000f03f04030000006f6e65"},
        {"empty QuarnList is type 12", QuarnList("box", {}), "0c00000000" "03626f78"},
    };
    for (const ByteCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(*registry, c.value).toHex(), QByteArray(c.hex));
        EXPECT_EQ(decode(*registry, hex(c.hex)), c.value);
    }
}

TEST_F(CodecTest, EveryKindRoundTrips)
{
    const StoreList nested{StoreList{StoreList{true}}, StoreMap{{1, StoreList()}}, ValueSet{}};
    const StoreValue values[] = {
        StoreValue(),
        qint64(-9007199254740991),
        0,
        -0.0,
        1e-300,
        std::numeric_limits<double>::infinity(),
        true,
        QString(),
        QStringLiteral("h\u00e9llo \u4e16\u754c \U0001F600"),
        QStringLiteral("\uFEFFstarts with a byte-order mark"),
        QByteArray(),
        QByteArray(300, '\x5a'),
        QList<qint64>{0, -1, qint64(1) << 52},
        QList<double>{0.25, -1e10},
        QList<bool>{true, false, true},
        QStringList{"", "a", "\u00df"},
        nested,
        StoreMap{{"k", nested}, {StoreList{1}, "list key"}, {2.5, StoreValue()}},
        IntSet{3, 1, 2},
        RealSet{2.5, -0.5},
        StringSet{"z", "a"},
        ValueSet{1, "one", StoreList{}},
        QuarnList("other_box", {}),
        StoreValue::object(DateTime(1700000000123000, true)),
        StoreValue::object(PlainDateTime(-1000)),
        StoreValue::object(BigInteger::parse(u"-123456789012345678901234567890")),
        StoreValue::object(Duration{-1500000}),
        StoreValue::object(Color{0.5, 1, 0, 0.25, ColorSpace::displayP3}),
        StoreValue::object(TimeOfDay{23, 59}),
        StoreList{StoreValue::object(TimeOfDay{1, 2}), StoreMap{{"c", StoreValue::object(Color{})}}},
    };
    for (const StoreValue &value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        const StoreValue back = decode(*registry, encode(*registry, value));
        EXPECT_EQ(back, value);
        EXPECT_EQ(back.kind(), value.kind());
    }
}

TEST_F(CodecTest, SetsAndMapsKeepInsertionOrderThroughTheCodec)
{
    const StoreValue set = decode(*registry, encode(*registry, IntSet{3, 1, 2, 1}));
    EXPECT_EQ(set.intSet().values(), (QList<qint64>{3, 1, 2}));
    const StoreValue map = decode(*registry, encode(*registry, StoreMap{{"b", 2}, {"a", 1}}));
    EXPECT_EQ(map.map().entries().first().first, StoreValue("b"));
    EXPECT_EQ(map.map().entries().last().first, StoreValue("a"));
}

TEST_F(CodecTest, MapReadingReplacesARepeatedKeyInItsFirstPlace)
{
    // {a: 1, b: 2, a: 3}
    const StoreValue map = decode(*registry, hex("0b03000000"
                                                 "040100000061" "01000000000000f03f"
                                                 "040100000062" "010000000000000040"
                                                 "040100000061" "010000000000000840"));
    ASSERT_EQ(map.map().size(), 2);
    EXPECT_EQ(map.map().entries()[0], (StoreMap::Entry{"a", 3}));
    EXPECT_EQ(map.map().entries()[1], (StoreMap::Entry{"b", 2}));
}

TEST_F(CodecTest, ReadingAcceptsExtendedIdsOfTheCodecsOwnKinds)
{
    EXPECT_EQ(decode(*registry, hex("150000")), StoreValue());
    EXPECT_EQ(decode(*registry, hex("15040003000000657874")), StoreValue("ext"));
    EXPECT_EQ(decode(*registry, hex("0307")), StoreValue(true));
}

TEST_F(CodecTest, IntegersAbove2Pow53WarnAndRound)
{
    WarningCapture capture;
    const QByteArray exact = encode(*registry, qint64(9007199254740992));
    const QByteArray rounded = encode(*registry, qint64(9007199254740993));
    EXPECT_EQ(exact.toHex(), QByteArray("010000000000004043"));
    EXPECT_EQ(decode(*registry, exact), StoreValue(qint64(9007199254740992)));
    EXPECT_EQ(decode(*registry, rounded), StoreValue(qint64(9007199254740992)));
    const QString warning = QStringLiteral(
        "WARNING: Writing integer values greater than 2^53 will result in precision loss. This "
        "is due to Quarn storing all numbers as 64 bit floats. Consider using a BigInt.");
    EXPECT_EQ(capture.warnings(), QStringList({warning, warning}));

    // 2^53 - 1, negative integers and integer lists pass without a word.
    encode(*registry, qint64(9007199254740991));
    encode(*registry, std::numeric_limits<qint64>::min());
    encode(*registry, QList<qint64>{qint64(1) << 60});
    EXPECT_EQ(capture.warnings().size(), 2);
}

TEST_F(CodecTest, IntegersReadFromRealsTruncateTowardZeroAndSaturate)
{
    BinaryWriter writer(*registry);
    for (double real : {7.9, -7.9, 1e300, -1e300})
        writer.writeDouble(real);
    BinaryReader reader(writer.toBytes(), *registry);
    EXPECT_EQ(reader.readInt(), 7);
    EXPECT_EQ(reader.readInt(), -7);
    EXPECT_EQ(reader.readInt(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(reader.readInt(), std::numeric_limits<qint64>::min());
}

TEST_F(CodecTest, NonFiniteIntegerFailsWithAFormatError)
{
    const QByteArray nan = hex("01000000000000f87f");
    EXPECT_THROW(decode(*registry, nan), FormatError);
}

TEST_F(CodecTest, ShortInputFailsWithNotEnoughBytesAndConsumesNothing)
{
    const QByteArray bytes = hex("03");
    BinaryReader reader(bytes, *registry);
    reader.readByte();
    expectError<RangeError>([&] { reader.readBool(); }, QStringLiteral("Not enough bytes available."));
    EXPECT_EQ(reader.offset(), 1);

    const QByteArray string = hex("0405000000616263");
    BinaryReader stringReader(string, *registry);
    stringReader.readByte();
    EXPECT_THROW(stringReader.readString(), RangeError);
    EXPECT_EQ(stringReader.offset(), 1);
}

TEST_F(CodecTest, AsciiStringIsReadAsItsBytesAndAnyOtherIsLeftUnread)
{
    struct Case {
        const char *name;
        const char *hex;
        std::optional<QByteArray> ascii;
    };
    const Case cases[] = {
        {"ascii", "03000000616263", QByteArray("abc")},
        {"empty", "00000000", QByteArray()},
        {"latin1 in utf-8", "02000000c3a9", std::nullopt},
        {"count past the end", "05000000616263", std::nullopt},
        {"no whole count", "0300", std::nullopt},
        // Longer than the scan's 32-byte blocks: the one byte above 0x7F in any block, or in
        // the bytes after the last whole one, makes the string one to decode.
        {"ascii over two blocks and a tail", nullptr, QByteArray(70, 'a')},
        {"high byte in the second block", nullptr, std::nullopt},
        {"high byte in the tail", nullptr, std::nullopt},
    };
    const auto longString = [](const char *name) {
        QByteArray text(70, 'a');
        if (name == std::string_view("high byte in the second block"))
            text[40] = char(0xC3);
        else if (name == std::string_view("high byte in the tail"))
            text[69] = char(0x80);
        QByteArray bytes(4, '\0');
        qToLittleEndian(quint32(text.size()), bytes.data());
        return bytes + text;
    };
    for (const Case &c : cases) {
        const QByteArray bytes = c.hex ? hex(c.hex) : longString(c.name);
        BinaryReader reader(bytes, *registry);
        EXPECT_EQ(reader.readAsciiString(), c.ascii) << c.name;
        EXPECT_EQ(reader.offset(), c.ascii ? bytes.size() : 0) << c.name;
    }
}

TEST_F(CodecTest, ReaderNeverReadsPastItsReadableLength)
{
    const QByteArray bytes = hex("0301");
    BinaryReader reader(span(bytes), *registry, 1);
    reader.readByte();
    EXPECT_THROW(reader.readByte(), RangeError);

    BinaryReader limited(bytes, *registry);
    limited.limitAvailableBytes(1);
    EXPECT_THROW(limited.readValue(), RangeError);
    limited.resetLimit();
    limited.setOffset(0);
    EXPECT_EQ(limited.readValue(), StoreValue(true));
}

TEST_F(CodecTest, TypedListsCheckTheirWholeLengthBeforeReadingAnElement)
{
    // Claims 2^32 - 1 integers: refused at once rather than allocated.
    const QByteArray bytes = hex("06ffffffff000000000000f03f");
    BinaryReader reader(bytes, *registry);
    reader.readByte();
    EXPECT_THROW(reader.readIntList(), RangeError);
    EXPECT_EQ(reader.offset(), 1);
}

TEST_F(CodecTest, InvalidUtf8FailsWithAFormatError)
{
    for (const char *bad : {"0401000000ff", "0402000000c080", "0403000000eda080", "0402000000e282"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decode(*registry, hex(bad)), FormatError);
    }
    EXPECT_THROW(decode(*registry, hex("090100000001000000ff")), FormatError);
}

// ASCII text is widened 16 bytes a step; any other byte, wherever it falls in a step or its
// tail, sends the whole text through the strict decoder.
TEST_F(CodecTest, TextReadsTheSameWhereverItsFirstNonAsciiByteFalls)
{
    for (qsizetype length : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
        for (qsizetype at = -1; at < length; ++at) {
            SCOPED_TRACE(QStringLiteral("%1 bytes, non-ASCII at %2").arg(length).arg(at).toStdString());
            QString text(length, QLatin1Char('a'));
            for (qsizetype i = 0; i < length; ++i)
                text[i] = QLatin1Char(char('a' + i % 26));
            if (at >= 0)
                text[at] = QChar(0x00e9);
            EXPECT_EQ(decode(*registry, encode(*registry, text)), StoreValue(text));
            if (at >= 0) {
                // The same text with the character's first byte cut off is not UTF-8.
                QByteArray bytes = encode(*registry, text);
                bytes.remove(5 + at, 1);
                bytes[1] = char(bytes[1] - 1);
                EXPECT_THROW(decode(*registry, bytes), FormatError);
            }
        }
    }
}

TEST_F(CodecTest, UnknownTypeIdFailsWithTheCorruptionHint)
{
    try {
        decode(*registry, hex("63"));
        FAIL() << "no error";
    } catch (const QuarnError &error) {
        EXPECT_TRUE(error.message().startsWith(
            QStringLiteral("Cannot read, unknown typeId: 99. Did you forget to register an "
                           "adapter?\n\nIf this type ID has never existed in your project, this "
                           "is box corruption.\nThere is no way to automatically recover from "
                           "this.")))
            << error.what();
        EXPECT_TRUE(error.toString().startsWith(QStringLiteral("QuarnError: Cannot read")));
    }
    // An extended id reports the id as stored; 21 after 21 is no codec kind either.
    expectError<QuarnError>([&] { decode(*registry, hex("151500")); },
                            QStringLiteral("Cannot read, unknown typeId: 21. Did you forget to "
                                           "register an adapter?\n\nIf this type ID has never "
                                           "existed in your project, this is box corruption.\n"
                                           "There is no way to automatically recover from "
                                           "this.\nOtherwise register the adapter of this type "
                                           "id before opening the box."));
}

TEST_F(CodecTest, WritingAnUnregisteredTypeFailsBeforeWritingAnything)
{
    BinaryWriter writer(*registry);
    writer.writeByte(0xAA);
    expectError<QuarnError>([&] { writer.writeValue(StoreValue::object(Point{1})); },
                            QStringLiteral("Cannot write, unknown type: Point. Did you forget to "
                                           "register an adapter?"));
    EXPECT_EQ(writer.offset(), 1);
}

TEST_F(CodecTest, QuarnListReadsItsBoxNameAndKeys)
{
    // Two keys: the integer 7 and the string "ab", in box "Bx".
    const StoreValue value = decode(*registry, hex("0c02000000" "02" "4278" "0007000000" "01026162"));
    const QuarnList &list = value.quarnList();
    EXPECT_EQ(list.boxName(), QStringLiteral("Bx"));
    EXPECT_EQ(list.keys(), (QList<StoreKey>{7, "ab"}));
    // Resolving needs the box, which a bare registry has not opened.
    expectError<QuarnError>([&] { list.length(); },
                            QStringLiteral("To use this list, you have to open the box \"Bx\" "
                                           "first."));
    expectError<QuarnError>([&] { decode(*registry, hex("0c01000000" "00" "02")); },
                            QStringLiteral("Unsupported key type. Frame might be corrupted."));
}

TEST_F(CodecTest, WriterGrowsToThePowerOfTwoAboveTwiceWhatItNeeds)
{
    BinaryWriter writer(*registry);
    EXPECT_EQ(writer.capacity(), 4096);
    for (int i = 0; i < 4096; ++i)
        writer.writeByte(i);
    EXPECT_EQ(writer.capacity(), 4096);
    writer.writeByte(1);
    EXPECT_EQ(writer.capacity(), 16384);
    EXPECT_EQ(writer.offset(), 4097);
    EXPECT_EQ(writer.toBytes()[4095], quint8(4095 & 0xFF));

    BinaryWriter big(*registry);
    big.writeByteList(QByteArray(10000, 'x'));
    EXPECT_EQ(big.capacity(), 32768);
}

TEST_F(CodecTest, DeeplyNestedInputFailsInsteadOfExhaustingTheStack)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += hex("0a01000000");
    bytes += hex("00");
    EXPECT_THROW(decode(*registry, bytes), RangeError);

    QByteArray allowed;
    for (int i = 0; i < BinaryReader::kMaxNestingDepth - 1; ++i)
        allowed += hex("0a01000000");
    allowed += hex("00");
    EXPECT_NO_THROW(decode(*registry, allowed));
}

TEST_F(CodecTest, EveryTruncationOfAnEncodedValueFailsWithAStoreError)
{
    const StoreValue value = StoreList{
        1, "text", QByteArray("ab"), QList<double>{1.5}, StringSet{"s"}, StoreMap{{"m", true}},
        StoreValue::object(Color{}), StoreValue::object(BigInteger::parse(u"-99")),
        StoreValue::object(DateTime(5000, false)), QuarnList("b", {})};
    const QByteArray bytes = encode(*registry, value);
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        BinaryReader reader(span(bytes), *registry, length);
        EXPECT_THROW(reader.readValue(), RangeError);
    }
}

TEST_F(CodecTest, RandomBytesEitherDecodeOrFailWithAStoreError)
{
    QRandomGenerator random(20240601);
    const QByteArray seed = encode(*registry, StoreList{StoreMap{{"a", QStringList{"x"}}},
                                                        StoreValue::object(TimeOfDay{1, 1})});
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        if (round % 2 == 0) {
            bytes.resize(random.bounded(1, 64));
            for (char &b : bytes)
                b = char(random.bounded(256));
        } else {
            // Damage a valid encoding in a few places.
            bytes = seed;
            for (int i = 0; i < 3; ++i)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        }
        BinaryReader reader(bytes, *registry);
        try {
            reader.readValue();
        } catch (const QuarnError &) {
        }
    }
}

TEST(TypeRegistryTest, StoredIdsOfDeclaredIds)
{
    EXPECT_EQ(TypeRegistry::storedTypeId(0, false), 32);
    EXPECT_EQ(TypeRegistry::storedTypeId(223, false), 255);
    EXPECT_EQ(TypeRegistry::storedTypeId(224, false), 320);
    EXPECT_EQ(TypeRegistry::storedTypeId(65439, false), 65535);
    EXPECT_EQ(TypeRegistry::storedTypeId(17, true), 17);
    EXPECT_EQ(TypeRegistry::storedTypeId(32, true), 256);
    EXPECT_EQ(TypeRegistry::storedTypeId(95, true), 319);
    EXPECT_TRUE(TypeRegistry::isBuiltInStoredId(31));
    EXPECT_FALSE(TypeRegistry::isBuiltInStoredId(32));
    EXPECT_TRUE(TypeRegistry::isBuiltInStoredId(319));
    EXPECT_FALSE(TypeRegistry::isBuiltInStoredId(320));
}

TEST(TypeRegistryTest, ApplicationIdsAreWrittenWithTheirStoredTypeBytes)
{
    const struct {
        int declaredId;
        const char *hex;
    } cases[] = {{0, "2005"}, {223, "ff05"}, {224, "15400105"}, {65439, "15ffff05"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.declaredId);
        TypeRegistry registry;
        registry.registerAdapter(std::make_shared<PointAdapter>(c.declaredId));
        const QByteArray bytes = encode(registry, StoreValue::object(Point{5}));
        EXPECT_EQ(bytes.toHex(), QByteArray(c.hex));
        EXPECT_EQ(decode(registry, bytes), StoreValue::object(Point{5}));
        EXPECT_TRUE(registry.hasAdapterFor(c.declaredId));
    }
}

TEST(TypeRegistryTest, IdsOutOfRangeAreRefused)
{
    for (int id : {65440, -1}) {
        TypeRegistry registry;
        expectError<QuarnError>(
            [&] { registry.registerAdapter(std::make_shared<PointAdapter>(id)); },
            QStringLiteral("TypeId %1 not allowed. Type ids must be in the range 0 <= typeId <= "
                           "65439.")
                .arg(id));
        EXPECT_TRUE(registry.adapters().empty());
        EXPECT_THROW(registry.hasAdapterFor(id), QuarnError);
    }
}

TEST(TypeRegistryTest, ASecondAdapterForAnIdFailsAndTheFirstStays)
{
    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<PointAdapter>(5));
    expectError<QuarnError>([&] { registry.registerAdapter(std::make_shared<MarkerAdapter<Square>>(5, 0)); },
                            QStringLiteral("There is already a TypeAdapter for typeId 5."));
    ASSERT_EQ(registry.adapters().size(), 1u);
    EXPECT_EQ(encode(registry, StoreValue::object(Point{3})).toHex(), QByteArray("2503"));
}

TEST(TypeRegistryTest, ASecondAdapterForATypeWarnsAndTheFirstKeepsWriting)
{
    WarningCapture capture;
    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<PointAdapter>(5));
    registry.registerAdapter(std::make_shared<OtherPointAdapter>());
    EXPECT_EQ(capture.warnings(),
              QStringList(QStringLiteral(
                  "WARNING: You are trying to register OtherPointAdapter (typeId 7) for type Point "
                  "but there is already a TypeAdapter for this type: PointAdapter (typeId 5). Note "
                  "that OtherPointAdapter (typeId 7) will have no effect as PointAdapter (typeId "
                  "5) takes precedence. If you want to override the existing adapter, set "
                  "override: true.")));
    EXPECT_EQ(encode(registry, StoreValue::object(Point{3})).toHex(), QByteArray("2503"));
    // Both read their own ids.
    EXPECT_EQ(decode(registry, hex("2703")), StoreValue::object(Point{-3}));
}

TEST(TypeRegistryTest, TheUniversalTypeWarnsButRegisters)
{
    WarningCapture capture;
    TypeRegistry registry;
    registry.registerAdapterFor<StoreObject>(std::make_shared<PointAdapter>(9));
    EXPECT_EQ(capture.warnings(),
              QStringList(QStringLiteral(
                  "Registering type adapters for dynamic type must be avoided, otherwise all the "
                  "write requests to Quarn will be handled by given adapter. Please explicitly "
                  "provide adapter type on registerAdapter method to avoid this kind of issues. "
                  "For example if you want to register MyTypeAdapter for MyType class you can "
                  "call like this: registerAdapter<MyType>(MyTypeAdapter())")));
    EXPECT_EQ(registry.adapters().size(), 1u);
    EXPECT_NE(registry.adapterForValue(StoreValue::object(TimeOfDay{})), nullptr);
}

TEST(TypeRegistryTest, TheExactTypeWinsOverAnEarlierBaseType)
{
    TypeRegistry registry;
    registry.registerAdapter(std::make_shared<MarkerAdapter<Shape>>(1, 0xB0));
    registry.registerAdapter(std::make_shared<MarkerAdapter<Square>>(2, 0xB1));
    EXPECT_EQ(encode(registry, StoreValue::object(Square())).toHex(), QByteArray("22b1"));
    EXPECT_EQ(encode(registry, StoreValue::object(Shape())).toHex(), QByteArray("21b0"));

    // Without an adapter of its own, a derived value goes to its base type's adapter.
    TypeRegistry baseOnly;
    baseOnly.registerAdapter(std::make_shared<MarkerAdapter<Shape>>(1, 0xB0));
    EXPECT_EQ(encode(baseOnly, StoreValue::object(Square())).toHex(), QByteArray("21b0"));
    EXPECT_EQ(baseOnly.adapterForType<Square>(), nullptr);
}

TEST(TypeRegistryTest, BuiltInAdaptersInTheirOrderAndToolkitAdaptersOnce)
{
    auto registry = startupRegistry();
    registerToolkitAdapters(*registry);
    std::vector<int> ids;
    for (const RegisteredAdapter &entry : registry->adapters())
        ids.push_back(entry.storedTypeId);
    EXPECT_EQ(ids, (std::vector<int>{18, 16, 17, 20, 232, 233}));
    // A built-in registration of a present id replaces it in place.
    registry->registerAdapter(std::make_shared<DurationAdapter>(), true);
    EXPECT_EQ(registry->adapters().size(), 6u);
    EXPECT_EQ(registry->adapters()[3].storedTypeId, 20);
}

TEST(StoreValueTest, KindsAreDistinctAndAccessorsRefuseOtherKinds)
{
    EXPECT_NE(StoreValue(QList<qint64>{1}), StoreValue(StoreList{1}));
    EXPECT_NE(StoreValue(1), StoreValue(1.0));
    EXPECT_NE(StoreValue(IntSet{1}), StoreValue(QList<qint64>{1}));
    EXPECT_EQ(StoreValue(IntSet{1, 2}), StoreValue(IntSet{2, 1}));
    EXPECT_EQ(StoreValue(StoreMap{{"a", 1}, {"b", 2}}), StoreValue(StoreMap{{"b", 2}, {"a", 1}}));
    EXPECT_EQ(qHash(StoreValue(StoreMap{{"a", 1}, {"b", 2}})), qHash(StoreValue(StoreMap{{"b", 2}, {"a", 1}})));
    expectError<TypeError>([] { StoreValue("x").intValue(); },
                           QStringLiteral("Expected an integer, found a string."));
    EXPECT_EQ(StoreValue(StoreList{1, 2.0, "a", StoreValue(), StoreMap{{"k", false}}}).toString(),
              QStringLiteral("[1, 2.0, a, null, {k: false}]"));
}

}  // namespace

namespace {

TEST(EngineLogTest, WarningsGoToStandardOutputUnchanged)
{
    ::testing::internal::CaptureStdout();
    EngineLog::warn(QStringLiteral("Recovering corrupted box. \u00e9"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Recovering corrupted box. \xc3\xa9\n");
}

}  // namespace
