#include "codec_test_support.h"

#include "store/aes_cbc_cipher.h"
#include "store/internal/aes_block_engine.h"
#include "store/internal/crc32.h"

#include <QRandomGenerator>

#include <openssl/evp.h>

#include <array>
#include <cstring>

using namespace quarn;
using namespace quarn::test;

namespace {

QList<int> keyList(const QByteArray &key)
{
    QList<int> list;
    for (char b : key)
        list.append(quint8(b));
    return list;
}

QByteArray randomBytes(QRandomGenerator &random, qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// OpenSSL's own AES-256-CBC, the reference for both directions.
QByteArray evpCbc(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &in,
                  bool padding = true)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_256_cbc(), nullptr,
                      reinterpret_cast<const unsigned char *>(key.constData()),
                      reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(context, padding ? 1 : 0);
    QByteArray out(in.size() + 32, Qt::Uninitialized);
    int length = 0;
    int last = 0;
    const bool ok =
        EVP_CipherUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &length,
                         reinterpret_cast<const unsigned char *>(in.constData()), int(in.size()))
            == 1
        && EVP_CipherFinal_ex(context, reinterpret_cast<unsigned char *>(out.data()) + length, &last)
            == 1;
    EVP_CIPHER_CTX_free(context);
    EXPECT_TRUE(ok);
    out.truncate(length + last);
    return out;
}

QByteArray encryptValue(const AesCbcCipher &cipher, const QByteArray &plain)
{
    QByteArray out(AesCbcCipher::encryptedLength(plain.size()), Qt::Uninitialized);
    const qsizetype written =
        cipher.encryptValue(span(plain), {reinterpret_cast<quint8 *>(out.data()), size_t(out.size())});
    EXPECT_EQ(written, out.size());
    return out;
}

QByteArray decryptValue(const AesCbcCipher &cipher, const QByteArray &data)
{
    QByteArray out(qMax<qsizetype>(data.size(), 1), Qt::Uninitialized);
    const qsizetype length =
        cipher.decryptValue(span(data), {reinterpret_cast<quint8 *>(out.data()), size_t(out.size())});
    out.truncate(length);
    return out;
}

class CipherTest : public ::testing::Test {
protected:
    QRandomGenerator random{1234};
    QByteArray key = randomBytes(random, 32);
    AesCbcCipher cipher{keyList(key)};
};

TEST_F(CipherTest, BlockEngineMatchesTheFips197Aes256Example)
{
    const QByteArray key = hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    std::array<quint8, AesBlockEngine::kKeySize> keyBytes{};
    std::memcpy(keyBytes.data(), key.constData(), keyBytes.size());
    const AesBlockEngine fips(keyBytes);
    const QByteArray plain = hex("00112233445566778899aabbccddeeff");
    quint8 block[16];
    fips.encryptBlock(span(plain).data(), block);
    EXPECT_EQ(toByteArray({block, 16}).toHex(), QByteArray("8ea2b7ca516745bfeafc49904b496089"));
    fips.decryptBlock(block, block);
    EXPECT_EQ(toByteArray({block, 16}), plain);
}

TEST_F(CipherTest, OurCiphertextDecryptsWithOpenSslAndTheOtherWayRound)
{
    for (qsizetype length : {0, 1, 15, 16, 17, 31, 32, 33, 1000, 4099, 65536}) {
        SCOPED_TRACE(length);
        const QByteArray plain = randomBytes(random, length);
        const QByteArray ours = encryptValue(cipher, plain);
        EXPECT_EQ(evpCbc(false, key, ours.left(16), ours.mid(16)), plain);

        const QByteArray iv = randomBytes(random, 16);
        const QByteArray theirs = iv + evpCbc(true, key, iv, plain);
        EXPECT_EQ(theirs.size(), ours.size());
        EXPECT_EQ(decryptValue(cipher, theirs), plain);
    }
}

TEST_F(CipherTest, EncryptedLengthsAlwaysHoldOneToSixteenPadBytes)
{
    // Null encodes to one byte and is stored as the vector and one block.
    const QByteArray null = encryptValue(cipher, hex("00"));
    EXPECT_EQ(null.size(), 32);
    const QByteArray sixteen = encryptValue(cipher, QByteArray(16, 'x'));
    EXPECT_EQ(sixteen.size(), 48);
    const QByteArray padded = evpCbc(false, key, sixteen.left(16), sixteen.mid(16), false);
    EXPECT_EQ(padded.mid(16), QByteArray(16, '\x10'));
}

TEST_F(CipherTest, EveryValueGetsAFreshVector)
{
    const QByteArray plain("same value");
    const QByteArray first = encryptValue(cipher, plain);
    const QByteArray second = encryptValue(cipher, plain);
    EXPECT_NE(first.left(16), second.left(16));
    EXPECT_NE(first, second);
    EXPECT_EQ(decryptValue(cipher, first), plain);
    EXPECT_EQ(decryptValue(cipher, second), plain);
    EXPECT_NE(randomIv(), randomIv());
}

TEST_F(CipherTest, KeyCrcIsTheCrcOfTheKeysSha256)
{
    unsigned char digest[32];
    unsigned int digestLength = 0;
    EVP_Digest(key.constData(), size_t(key.size()), digest, &digestLength, EVP_sha256(), nullptr);
    EXPECT_EQ(cipher.keyCrc(), crc32({digest, digestLength}));
    EXPECT_EQ(AesCbcCipher(key).keyCrc(), cipher.keyCrc());
    QByteArray other = key;
    other[0] = char(other[0] ^ 1);
    EXPECT_NE(AesCbcCipher(other).keyCrc(), cipher.keyCrc());
}

TEST(CipherKeyTest, KeysOfTheWrongShapeAreRefused)
{
    const QString message = QStringLiteral("The encryption key has to be a 32 byte (256 bit) array.");
    QList<int> good(32, 1);
    QList<int> high = good;
    high[5] = 256;
    QList<int> negative = good;
    negative[31] = -1;
    for (const QList<int> &key : {QList<int>(31, 1), QList<int>(33, 1), high, negative, QList<int>()}) {
        SCOPED_TRACE(key.size());
        expectError<ArgumentError>([&] { AesCbcCipher cipher(key); }, message);
    }
    expectError<ArgumentError>([&] { AesCbcCipher cipher(QByteArray(31, 'k')); }, message);
    EXPECT_NO_THROW(AesCbcCipher cipher(good));
}

TEST_F(CipherTest, BadPadsFailThePadTest)
{
    struct Case {
        const char *name;
        QByteArray lastBlock;
    };
    const Case cases[] = {
        {"last byte 0", QByteArray(15, 'a') + '\x00'},
        {"last byte 17", QByteArray(15, 'a') + '\x11'},
        {"last byte 4, one before it different", QByteArray(12, 'a') + "\x04\x04\x05\x04"},
        {"last byte 4, the first of four different", QByteArray(12, 'a') + "\x03\x04\x04\x04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray iv = randomBytes(random, 16);
        const QByteArray data = iv + evpCbc(true, key, iv, QByteArray(32, 'p') + c.lastBlock, false);
        expectError<ArgumentError>([&] { decryptValue(cipher, data); },
                                   QStringLiteral("Invalid or corrupted pad block"));
    }
    const QByteArray iv = randomBytes(random, 16);
    const QByteArray wholePad = iv + evpCbc(true, key, iv, QByteArray(16, '\x10'), false);
    EXPECT_EQ(decryptValue(cipher, wholePad), QByteArray());
}

TEST_F(CipherTest, CiphertextThatIsNotWholeBlocksFailsWithARangeError)
{
    for (qsizetype length : {0, 5, 16, 16 + 15, 16 + 17}) {
        SCOPED_TRACE(length);
        EXPECT_THROW(decryptValue(cipher, randomBytes(random, length)), RangeError);
    }
}

TEST_F(CipherTest, RandomCiphertextNeverDecryptsOutOfBounds)
{
    for (int round = 0; round < 2000; ++round) {
        const QByteArray data = randomBytes(random, 16 * random.bounded(1, 6));
        try {
            const QByteArray plain = decryptValue(cipher, data);
            EXPECT_LT(plain.size(), data.size() - 16 + 1);
        } catch (const QuarnError &) {
        }
    }
}

}  // namespace

namespace {

TEST(CipherBufferTest, OverlappingInputAndOutputAreRefused)
{
    const AesCbcCipher cipher(QByteArray(32, '\x05'));
    std::vector<quint8> buffer(64, 1);
    const std::span<quint8> all(buffer);
    EXPECT_THROW(cipher.encryptValue(all.first(20), all.subspan(8)), ArgumentError);
    EXPECT_THROW(cipher.decryptValue(all.first(48), all.subspan(16)), ArgumentError);
    EXPECT_THROW(cipher.encryptValue(all.first(20), all.subspan(20, 20)), RangeError);
}

}  // namespace
