#include "codec_test_support.h"

#include "store/builtin_adapters.h"

using namespace quarn;
using namespace quarn::test;

namespace {

class AdaptersTest : public ::testing::Test {
protected:
    std::unique_ptr<TypeRegistry> registry = startupRegistry();
};

TEST_F(AdaptersTest, DateTimeBeforeTheEpochKeepsWholeMilliseconds)
{
    const QByteArray bytes = encode(*registry, StoreValue::object(DateTime(-1, true)));
    EXPECT_EQ(bytes.toHex(), QByteArray("12000000000000f0bf01"));
    const StoreValue back = decode(*registry, bytes);
    ASSERT_NE(back.as<DateTime>(), nullptr);
    EXPECT_EQ(back.as<DateTime>()->microsecondsSinceEpoch(), -1000);
    EXPECT_TRUE(back.as<DateTime>()->isUtc());
}

TEST_F(AdaptersTest, PlainDateTimeIsWrittenWithItsOwnAdapter)
{
    // The date-time adapter is registered first, but the exact type wins.
    const QByteArray bytes = encode(*registry, StoreValue::object(PlainDateTime(1700000000123000)));
    EXPECT_EQ(bytes.toHex(), QByteArray("1000b08756febc7842"));
    const StoreValue back = decode(*registry, bytes);
    EXPECT_NE(back.as<PlainDateTime>(), nullptr);
    EXPECT_NE(back.as<DateTime>(), nullptr);
    EXPECT_NE(back, StoreValue::object(DateTime(1700000000123000, false)));
}

TEST_F(AdaptersTest, DateTimeOutsideTheAcceptedRangeFailsAndConsumesItsBytes)
{
    for (const char *bytes : {"12" "000000000000434301", "10" "0000000000004343"}) {
        SCOPED_TRACE(bytes);
        const QByteArray data = hex(bytes) + hex("00");
        BinaryReader reader(data, *registry);
        try {
            reader.readValue();
            FAIL() << "no error";
        } catch (const RangeError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("millisecondsSinceEpoch")));
        }
        EXPECT_EQ(reader.offset(), data.size() - 1);
    }
    // The bounds themselves are accepted.
    BinaryWriter writer(*registry);
    writer.writeByte(16);
    writer.writeInt(-DateTime::kMaxMilliseconds);
    EXPECT_NO_THROW(decode(*registry, toByteArray(writer.toBytes())));
}

TEST_F(AdaptersTest, DurationIsStoredAsWholeMillisecondsTowardZero)
{
    EXPECT_EQ(encode(*registry, StoreValue::object(Duration{-1500})).toHex(),
              QByteArray("14000000000000f0bf"));
    EXPECT_EQ(decode(*registry, hex("14000000000000f0bf")), StoreValue::object(Duration{-1000}));
    // Milliseconds whose microseconds overflow 64 bits fail rather than wrap.
    EXPECT_THROW(decode(*registry, hex("14000000000000e043")), RangeError);
}

TEST_F(AdaptersTest, BigIntegerIsItsDecimalTextAfterALengthByte)
{
    const StoreValue value = StoreValue::object(BigInteger::parse(u"-12345"));
    EXPECT_EQ(encode(*registry, value).toHex(), QByteArray("11062d3132333435"));
    EXPECT_EQ(decode(*registry, hex("11062d3132333435")), value);
    // A leading zero is decimal, not octal.
    EXPECT_EQ(decode(*registry, hex("11023037")).as<BigInteger>()->toString(), QStringLiteral("7"));
    EXPECT_EQ(BigInteger::parse(u"99999999999999999999").toInt64Saturated(),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(BigInteger::parse(u"-99999999999999999999").toInt64Saturated(),
              std::numeric_limits<qint64>::min());
}

// Short texts are read without the multiprecision parser; on both sides of that path's limit
// (18 digits) and for signs and zeros the value must be the parser's.
TEST_F(AdaptersTest, BigIntegerReadsAsTheParserReadsItsText)
{
    for (const char *text : {"0", "-0", "+5", "000123", "-7", "999999999999999999",
                             "-999999999999999999", "1000000000000000000", "9223372036854775807",
                             "-9223372036854775808", "9223372036854775808",
                             "123456789012345678901234567890"}) {
        SCOPED_TRACE(text);
        const QByteArray digits(text);
        const QByteArray bytes = QByteArray(1, '\x11') + char(digits.size()) + digits;
        EXPECT_EQ(decode(*registry, bytes).as<BigInteger>()->value,
                  BigInteger::parse(QString::fromLatin1(digits)).value);
    }
}

TEST_F(AdaptersTest, BigIntegerTextThatIsNotADecimalIntegerFails)
{
    for (const char *bytes : {"1100", "11012d", "1103313278", "1102fffe", "1103202031"}) {
        SCOPED_TRACE(bytes);
        EXPECT_THROW(decode(*registry, hex(bytes)), FormatError);
    }
}

TEST_F(AdaptersTest, BigIntegerTooLongForItsLengthByteIsRefused)
{
    BigInteger huge;
    huge.value = 1;
    for (int i = 0; i < 255; ++i)
        huge.value *= 10;  // 256 digits
    BinaryWriter writer(*registry);
    EXPECT_THROW(writer.writeValue(StoreValue::object(huge)), ArgumentError);
    // 255 characters still fit.
    huge.value /= 10;
    huge.value = -huge.value + 1;  // "-" and 254 nines... 255 characters
    EXPECT_EQ(huge.toString().size(), 255);
    EXPECT_EQ(decode(*registry, encode(*registry, StoreValue::object(huge))), StoreValue::object(huge));
}

TEST_F(AdaptersTest, ColorIsWrittenAsAFieldRecord)
{
    const StoreValue color = StoreValue::object(Color{1.0, 0.5, 0.25, 0.0, ColorSpace::sRGB});
    const QByteArray expected =
        hex("e8050002000000000000f03f0102000000000000e03f0202000000000000d03f03020000000000000000"
            "04040400000073524742");
    EXPECT_EQ(encode(*registry, color), expected);
    EXPECT_EQ(decode(*registry, expected), color);
}

TEST_F(AdaptersTest, LegacyArgbColorReadsAsSrgbComponents)
{
    const StoreValue color = decode(*registry, hex("e8000060de32e4ef41"));
    ASSERT_NE(color.as<Color>(), nullptr);
    EXPECT_EQ(*color.as<Color>(), (Color{1.0, 33.0 / 255, 150.0 / 255, 243.0 / 255, ColorSpace::sRGB}));
    EXPECT_THROW(decode(*registry, hex("e8")), RangeError);
}

TEST_F(AdaptersTest, ColorRecordFieldsAreChecked)
{
    // Integers are accepted for the components.
    EXPECT_EQ(decode(*registry, hex("e805" "0001000000000000f03f" "0101000000000000f03f"
                                    "02010000000000000000" "03010000000000000000"
                                    "040409000000646973706c61795033")),
              StoreValue::object(Color{1, 1, 0, 0, ColorSpace::displayP3}));
    // Blue missing, blue null, colour space a number.
    expectError<TypeError>([&] { decode(*registry, hex("e804" "0002000000000000f03f" "0102000000000000f03f"
                                                       "0202000000000000f03f" "04040400000073524742")); },
                           QStringLiteral("Field 3 of ColorRecord is missing."));
    expectError<TypeError>([&] { decode(*registry, hex("e805" "0002000000000000f03f" "0102000000000000f03f"
                                                       "0202000000000000f03f" "0300" "04040400000073524742")); },
                           QStringLiteral("Field 3 of ColorRecord must be a real, found null."));
    expectError<TypeError>([&] { decode(*registry, hex("e805" "0002000000000000f03f" "0102000000000000f03f"
                                                       "0202000000000000f03f" "0302000000000000f03f" "040301")); },
                           QStringLiteral("Field 4 of ColorRecord must be a string, found a boolean."));
    expectError<ArgumentError>([&] { decode(*registry, hex("e805" "0002000000000000f03f" "0102000000000000f03f"
                                                           "0202000000000000f03f" "0302000000000000f03f"
                                                           "04040300000043594d")); },
                               QStringLiteral("No colour space is named \"CYM\"."));
}

TEST_F(AdaptersTest, TimeOfDayIsMinutesOfTheDay)
{
    EXPECT_EQ(encode(*registry, StoreValue::object(TimeOfDay{23, 59})).toHex(),
              QByteArray("e900000000007c9640"));
    EXPECT_EQ(decode(*registry, hex("e90000000000000000")), StoreValue::object(TimeOfDay{0, 0}));
    // A negative count still gives a minute from 0 to 59.
    EXPECT_EQ(decode(*registry, hex("e9000000000000f0bf")), StoreValue::object(TimeOfDay{0, 59}));
}

TEST(FieldRecordTest, AnEmptyRecordGivesDefaultsAndFailsOnANeededField)
{
    TypeRegistry registry;
    const QByteArray bytes = hex("00");
    BinaryReader reader(bytes, registry);
    const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Sample"));
    EXPECT_EQ(record.nullableString(1), std::nullopt);
    EXPECT_EQ(record.stringOr(6, QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_FALSE(record.boolOr(7, false));
    EXPECT_TRUE(record.listOr(4).isEmpty());
    expectError<TypeError>([&] { record.requiredInt(0); },
                           QStringLiteral("Field 0 of Sample is missing."));
}

TEST(FieldRecordTest, RepeatedIndexesReplaceAndUnknownOnesAreIgnored)
{
    TypeRegistry registry;
    // Three pairs: 0 -> 1, 9 -> "x", 0 -> 7.9 (read as 7).
    const QByteArray bytes = hex("03" "0001000000000000f03f" "09040100000078" "00029a99999999991f40");
    BinaryReader reader(bytes, registry);
    const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Sample"));
    EXPECT_EQ(record.requiredInt(0), 7);
    EXPECT_EQ(record.size(), 2);
    EXPECT_EQ(reader.offset(), bytes.size());
    expectError<TypeError>([&] { record.requiredBool(9); },
                           QStringLiteral("Field 9 of Sample must be a boolean, found a string."));
}

TEST(FieldRecordTest, NullDefaultsButAnotherKindFails)
{
    TypeRegistry registry;
    const QByteArray bytes = hex("02" "0600" "07040100000078");
    BinaryReader reader(bytes, registry);
    const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Sample"));
    EXPECT_EQ(record.stringOr(6, QStringLiteral("d")), QStringLiteral("d"));
    expectError<TypeError>([&] { record.boolOr(7, false); },
                           QStringLiteral("Field 7 of Sample must be a boolean or null, found a "
                                          "string."));
}

TEST(FieldRecordTest, ARecordThatEndsEarlyFailsWithNotEnoughBytes)
{
    TypeRegistry registry;
    const QByteArray bytes = hex("09" "0001000000000000f03f");
    BinaryReader reader(bytes, registry);
    expectError<RangeError>([&] { FieldRecord::read(reader, QStringLiteral("Sample")); },
                            QStringLiteral("Not enough bytes available."));
}

TEST(FieldRecordTest, ObjectListsNeedEveryElementOfTheirType)
{
    auto registry = historyRegistry();
    BinaryWriter writer(*registry);
    writeFieldRecord(writer, {StoreList{StoreValue::object(EntryFile{"/a", false}), 5}});
    BinaryReader reader(writer.toBytes(), *registry);
    const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Entry"));
    expectError<TypeError>([&] { record.objectListOr<EntryFile>(0); },
                           QStringLiteral("Field 0 of Entry must be a list of EntryFile, found an "
                                          "integer in the list."));
}

}  // namespace
