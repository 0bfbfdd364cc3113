// The quick UTF-8 decoder against the toolkit's strict one, with the flags the reader gives
// it: where the quick one decodes, the strict one decodes the same text without error; where
// the quick one declines, the strict one finds an error. Every sequence of up to three bytes
// is tried, four-byte ones with every lead and second byte, each alone and between ASCII, then
// random text across the 16-byte steps.
#include "store/internal/utf8_text.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <vector>

using namespace quarn;

namespace {

struct Strict {
    bool valid;
    QString text;
};

Strict strictDecode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    return {!decoder.hasError(), text};
}

// True when both decoders agree on the bytes; the first disagreement is reported.
bool agrees(const QByteArray &bytes)
{
    const std::optional<QString> quick =
        decodeUtf8(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
    const Strict strict = strictDecode(bytes);
    if (quick.has_value() == strict.valid && (!quick || *quick == strict.text))
        return true;
    ADD_FAILURE() << "bytes " << bytes.toHex(' ').toStdString() << ": quick "
                  << (quick ? "decodes" : "declines") << ", strict "
                  << (strict.valid ? "decodes" : "finds an error")
                  << (quick && strict.valid ? " (different texts)" : "");
    return false;
}

// Each sequence alone, after a byte-order mark position (the start) and between ASCII.
bool agreesInContext(const QByteArray &sequence)
{
    return agrees(sequence) && agrees("ab" + sequence + "cd")
           && agrees(QByteArray(15, 'x') + sequence + QByteArray(17, 'y'));
}

TEST(Utf8Text, EverySequenceOfUpToThreeBytesDecodesAsTheStrictDecoderHasIt)
{
    for (int a = 0; a < 256; ++a) {
        if (!agreesInContext(QByteArray(1, char(a))))
            return;
        for (int b = 0; b < 256; ++b) {
            const char two[] = {char(a), char(b)};
            if (!agrees(QByteArray(two, 2)))
                return;
            if (a < 0xC0)
                continue;  // cannot start a longer sequence: covered by the pairs
            for (int c = 0; c < 256; ++c) {
                const char three[] = {char(a), char(b), char(c)};
                if (!agrees(QByteArray(three, 3)))
                    return;
            }
        }
    }
}

TEST(Utf8Text, FourByteSequencesDecodeAsTheStrictDecoderHasThem)
{
    const int tails[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0xBF, 0xC0, 0xFF};
    for (int a = 0xF0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            for (int c : tails) {
                for (int d : tails) {
                    const char four[] = {char(a), char(b), char(c), char(d)};
                    if (!agreesInContext(QByteArray(four, 4)))
                        return;
                }
            }
        }
    }
}

// The strings the reader keeps are exactly as long as their text: the general decoder
// reserves a unit per byte, which doubled the memory of a Cyrillic history.
TEST(Utf8Text, DecodedTextHasNoRoomToSpare)
{
    // Long enough that the lengths are counted over more than 255 steps of 16 bytes.
    const QString emoji = QString::fromUtf8("\U0001F600").repeated(1500);
    for (const QString &text : {QString(3000, QChar(u'\u0436')), QString(300, QChar(u'\u4E2D')), emoji,
                                QStringLiteral("plain ascii text, long enough for a few steps"),
                                QString::fromUtf8("mixed \u00e9t\u00e9 \U0001F600 \u4E2D")}) {
        const QByteArray bytes = text.toUtf8();
        const std::optional<QString> decoded =
            decodeUtf8(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, text);
        EXPECT_EQ(decoded->capacity(), decoded->size()) << text.left(8).toStdString();
    }
}

// Text of every form in random runs, so that sequences fall across the 16-byte steps of the
// ASCII path, with a damaged byte now and then.
TEST(Utf8Text, RandomTextDecodesAsTheStrictDecoderHasIt)
{
    const std::vector<QByteArray> pieces = {
        "a", "0123456789abcdefghij", " ", "\xc3\xa9", "\xd0\xb6\xd0\xb8", "\xe4\xb8\xad",
        "\xef\xbb\xbf", "\xf0\x9f\x98\x80", "\xed\x9f\xbf", "\xee\x80\x80"};
    const std::vector<QByteArray> damage = {"\x80", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                            "\xe4\xb8", "\xff", "\xf0\x9f\x98"};
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int count = int(random.bounded(40));
        for (int i = 0; i < count; ++i)
            bytes += pieces[random.bounded(int(pieces.size()))];
        if (random.bounded(4) == 0)
            bytes.insert(random.bounded(int(bytes.size()) + 1),
                         damage[random.bounded(int(damage.size()))]);
        if (!agrees(bytes))
            return;
    }
}

}  // namespace
