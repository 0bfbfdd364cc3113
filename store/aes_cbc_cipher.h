#pragma once

#include <QByteArrayView>
#include <QList>

#include <array>
#include <memory>
#include <span>

namespace quarn {

class AesBlockEngine;

// The cipher of an encrypted box: AES-256-CBC under a 32-byte key, every value with a fresh
// random initialisation vector and PKCS#7 padding. An encrypted value is the 16-byte vector
// followed by (n div 16 + 1) x 16 bytes of ciphertext for n plain bytes. `keyCrc` seeds the
// CRC of every frame of the box, so a file read with another key fails its first frame.
// Not copyable; share it by pointer. One thread at a time may use a cipher.
class AesCbcCipher {
public:
    static constexpr qsizetype kKeySize = 32;
    static constexpr qsizetype kIvSize = 16;
    static constexpr qsizetype kBlockSize = 16;

    // The key as integers: exactly 32, each from 0 to 255, or the ArgumentError "The
    // encryption key has to be a 32 byte (256 bit) array.".
    explicit AesCbcCipher(const QList<int> &key);
    // The key as 32 bytes (the same error for another length).
    explicit AesCbcCipher(QByteArrayView key);
    AesCbcCipher(const AesCbcCipher &) = delete;
    AesCbcCipher &operator=(const AesCbcCipher &) = delete;
    ~AesCbcCipher();

    // The CRC-32 of the SHA-256 digest of the key.
    quint32 keyCrc() const { return m_keyCrc; }

    // A cipher under the same key with state of its own, for another thread (a cipher may be
    // used by one thread at a time).
    std::unique_ptr<AesCbcCipher> copyForAnotherThread() const;

    // 16 + (plainLength div 16 + 1) x 16.
    static qsizetype encryptedLength(qsizetype plainLength);

    // Encrypts `plain` into the start of `out` (room for encryptedLength, else a RangeError),
    // vector first; returns the number of bytes written.
    qsizetype encryptValue(std::span<const quint8> plain, std::span<quint8> out) const;
    // Decrypts an encrypted value into the start of `out` (room for data.size() - 16 bytes);
    // returns the plain length, pad removed. A ciphertext that is empty or not whole blocks
    // fails with a RangeError, a bad pad with the ArgumentError "Invalid or corrupted pad
    // block".
    qsizetype decryptValue(std::span<const quint8> data, std::span<quint8> out) const;

private:
    static std::array<quint8, kKeySize> checkedKey(const QList<int> &key);
    static std::array<quint8, kKeySize> checkedKey(QByteArrayView key);
    explicit AesCbcCipher(const std::array<quint8, kKeySize> &key);

    const std::unique_ptr<const AesBlockEngine> m_engine;
    quint32 m_keyCrc;
};

// 16 fresh bytes from the process's cryptographically secure random generator.
std::array<quint8, 16> randomIv();

}  // namespace quarn
