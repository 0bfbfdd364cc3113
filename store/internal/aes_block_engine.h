#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <mutex>
#include <span>

struct evp_cipher_ctx_st;

namespace quarn {

// AES-256 (FIPS-197) on single 16-byte blocks, from OpenSSL's libcrypto (constant-time and
// hardware-accelerated where the processor allows). Each direction's key schedule is made on
// first use and kept. One thread at a time may use an engine.
class AesBlockEngine {
public:
    static constexpr qsizetype kKeySize = 32;
    static constexpr qsizetype kBlockSize = 16;

    explicit AesBlockEngine(const std::array<quint8, kKeySize> &key);
    ~AesBlockEngine();
    AesBlockEngine(const AesBlockEngine &) = delete;
    AesBlockEngine &operator=(const AesBlockEngine &) = delete;

    // Encrypts the 16 bytes at `input` into the 16 bytes at `output` (they may be the same).
    void encryptBlock(const quint8 *input, quint8 *output) const;
    // Decrypts 16 bytes.
    void decryptBlock(const quint8 *input, quint8 *output) const;
    // Decrypts `blockCount` consecutive blocks at once (no chaining); input and output must
    // not overlap unless they are the same.
    void decryptBlocks(const quint8 *input, quint8 *output, qsizetype blockCount) const;

private:
    evp_cipher_ctx_st *context(bool encrypt) const;

    std::array<quint8, kKeySize> m_key;
    // Set once, on first use; read without the once-flag afterwards.
    mutable std::atomic<evp_cipher_ctx_st *> m_encryptContext = nullptr;
    mutable std::atomic<evp_cipher_ctx_st *> m_decryptContext = nullptr;
    mutable std::once_flag m_encryptOnce;
    mutable std::once_flag m_decryptOnce;
};

// The CBC layer; input and output must not overlap. Encrypts `plain` with PKCS#7 padding
// into `out` (room for the padded length) and returns the padded length.
qsizetype cbcEncryptPadded(const AesBlockEngine &engine, const std::array<quint8, 16> &iv,
                           std::span<const quint8> plain, std::span<quint8> out);
// Decrypts whole blocks into `out` (room for data.size()) and returns the length without the
// pad; fails as decryptValue does.
qsizetype cbcDecryptUnpadded(const AesBlockEngine &engine, const std::array<quint8, 16> &iv,
                             std::span<const quint8> data, std::span<quint8> out);

}  // namespace quarn
