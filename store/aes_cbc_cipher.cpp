#include "store/aes_cbc_cipher.h"

#include "store/internal/aes_block_engine.h"
#include "store/internal/crc32.h"
#include "store/quarn_error.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace quarn {

namespace {

constexpr qsizetype kBlock = AesCbcCipher::kBlockSize;

QString keyLengthMessage()
{
    return QStringLiteral("The encryption key has to be a 32 byte (256 bit) array.");
}

// target = a XOR b, 16 bytes each.
void xorBlocks(quint8 *target, const quint8 *a, const quint8 *b)
{
    quint64 x[2];
    quint64 y[2];
    std::memcpy(x, a, kBlock);
    std::memcpy(y, b, kBlock);
    x[0] ^= y[0];
    x[1] ^= y[1];
    std::memcpy(target, x, kBlock);
}

void checkApart(std::span<const quint8> in, std::span<quint8> out)
{
    const quint8 *outEnd = out.data() + out.size();
    if (!in.empty() && out.data() < in.data() + in.size() && in.data() < outEnd)
        throw ArgumentError(QStringLiteral("The cipher needs an output apart from its input."));
}

// The ciphertext must be whole blocks, at least one.
void checkCiphertextLength(qsizetype length)
{
    if (length <= 0 || length % kBlock != 0) {
        throw RangeError(QStringLiteral("An encrypted value needs whole 16-byte blocks after its "
                                        "vector; found %1 bytes.")
                             .arg(length));
    }
}

// Random bytes are drawn from the generator in batches: one call costs about as much as
// encrypting a kilobyte, and vectors are not secret, only unpredictable.
class IvPool {
public:
    IvPool() = default;
    ~IvPool() { OPENSSL_cleanse(m_bytes.data(), m_bytes.size()); }
    IvPool(const IvPool &) = delete;
    IvPool &operator=(const IvPool &) = delete;

    std::array<quint8, 16> next()
    {
        if (m_used == kPoolSize) {
            if (RAND_bytes(m_bytes.data(), static_cast<int>(m_bytes.size())) != 1)
                throw QuarnError(QStringLiteral("The secure random generator failed."));
            m_used = 0;
        }
        std::array<quint8, 16> iv;
        std::memcpy(iv.data(), m_bytes.data() + m_used, iv.size());
        // Each byte is handed out once.
        OPENSSL_cleanse(m_bytes.data() + m_used, iv.size());
        m_used += iv.size();
        return iv;
    }

private:
    static constexpr size_t kPoolSize = 64 * 16;
    std::array<quint8, kPoolSize> m_bytes{};
    size_t m_used = kPoolSize;
};

}  // namespace

std::array<quint8, 16> randomIv()
{
    thread_local IvPool pool;
    return pool.next();
}

std::array<quint8, AesCbcCipher::kKeySize> AesCbcCipher::checkedKey(const QList<int> &key)
{
    std::array<quint8, kKeySize> bytes{};
    if (key.size() != kKeySize)
        throw ArgumentError(keyLengthMessage());
    for (qsizetype i = 0; i < kKeySize; ++i) {
        if (key[i] < 0 || key[i] > 255)
            throw ArgumentError(keyLengthMessage());
        bytes[i] = static_cast<quint8>(key[i]);
    }
    return bytes;
}

std::array<quint8, AesCbcCipher::kKeySize> AesCbcCipher::checkedKey(QByteArrayView key)
{
    std::array<quint8, kKeySize> bytes{};
    if (key.size() != kKeySize)
        throw ArgumentError(keyLengthMessage());
    std::memcpy(bytes.data(), key.data(), kKeySize);
    return bytes;
}

AesCbcCipher::AesCbcCipher(const QList<int> &key) : AesCbcCipher(checkedKey(key)) {}

AesCbcCipher::AesCbcCipher(QByteArrayView key) : AesCbcCipher(checkedKey(key)) {}

AesCbcCipher::~AesCbcCipher() = default;

AesCbcCipher::AesCbcCipher(const std::array<quint8, kKeySize> &key)
    : m_engine(std::make_unique<const AesBlockEngine>(key))
{
    std::array<quint8, SHA256_DIGEST_LENGTH> digest;
    SHA256(key.data(), key.size(), digest.data());
    m_keyCrc = crc32(digest);
}

std::unique_ptr<AesCbcCipher> AesCbcCipher::copyForAnotherThread() const
{
    return std::unique_ptr<AesCbcCipher>(new AesCbcCipher(m_engine->key()));
}

qsizetype AesCbcCipher::encryptedLength(qsizetype plainLength)
{
    return kIvSize + (plainLength / kBlock + 1) * kBlock;
}

qsizetype AesCbcCipher::encryptValue(std::span<const quint8> plain, std::span<quint8> out) const
{
    if (static_cast<qsizetype>(out.size()) < encryptedLength(static_cast<qsizetype>(plain.size())))
        throw RangeError(QStringLiteral("Not enough room for the encrypted value."));
    // The vector goes in first, so the whole output must stand apart from the plain bytes.
    checkApart(plain, out.first(static_cast<size_t>(encryptedLength(qsizetype(plain.size())))));
    const std::array<quint8, 16> iv = randomIv();
    std::memcpy(out.data(), iv.data(), iv.size());
    return kIvSize + cbcEncryptPadded(*m_engine, iv, plain, out.subspan(kIvSize));
}

qsizetype AesCbcCipher::decryptValue(std::span<const quint8> data, std::span<quint8> out) const
{
    const auto length = static_cast<qsizetype>(data.size());
    checkCiphertextLength(length - kIvSize);
    std::array<quint8, 16> iv;
    std::memcpy(iv.data(), data.data(), iv.size());
    return cbcDecryptUnpadded(*m_engine, iv, data.subspan(kIvSize), out);
}

qsizetype cbcEncryptPadded(const AesBlockEngine &engine, const std::array<quint8, 16> &iv,
                           std::span<const quint8> plain, std::span<quint8> out)
{
    const auto plainLength = static_cast<qsizetype>(plain.size());
    const qsizetype paddedLength = (plainLength / kBlock + 1) * kBlock;
    if (static_cast<qsizetype>(out.size()) < paddedLength)
        throw RangeError(QStringLiteral("Not enough room for the encrypted value."));
    checkApart(plain, out.first(static_cast<size_t>(paddedLength)));
    // The whole blocks go through the library's CBC in one call; the last block, with the pad,
    // is ours and continues the chain from the last ciphertext block (the vector when there
    // is none).
    const qsizetype wholeBlocks = plainLength / kBlock;
    const std::array<quint8, 16> chain =
        engine.cbcEncryptBlocks(iv, plain.data(), out.data(), wholeBlocks);
    // The last block: the remaining m bytes, then 16 - m bytes of the value 16 - m.
    const qsizetype remaining = plainLength - wholeBlocks * kBlock;
    std::array<quint8, 16> last;
    if (remaining > 0)
        std::memcpy(last.data(), plain.data() + wholeBlocks * kBlock, static_cast<size_t>(remaining));
    std::memset(last.data() + remaining, static_cast<int>(kBlock - remaining),
                static_cast<size_t>(kBlock - remaining));
    quint8 *dest = out.data() + wholeBlocks * kBlock;
    xorBlocks(dest, last.data(), chain.data());
    engine.encryptBlock(dest, dest);
    return paddedLength;
}

qsizetype cbcDecryptUnpadded(const AesBlockEngine &engine, const std::array<quint8, 16> &iv,
                             std::span<const quint8> data, std::span<quint8> out)
{
    const auto length = static_cast<qsizetype>(data.size());
    checkCiphertextLength(length);
    if (static_cast<qsizetype>(out.size()) < length)
        throw RangeError(QStringLiteral("Not enough room for the decrypted value."));
    checkApart(data, out.first(static_cast<size_t>(length)));
    // One pass of the library's CBC over every block (it decrypts several at once).
    engine.cbcDecryptBlocks(iv, data.data(), out.data(), length / kBlock);

    const quint8 pad = out[length - 1];
    bool good = pad >= 1 && pad <= kBlock;
    for (qsizetype i = 1; good && i <= pad; ++i)
        good = out[length - i] == pad;
    if (!good)
        throw ArgumentError(QStringLiteral("Invalid or corrupted pad block"));
    return length - pad;
}

}  // namespace quarn
