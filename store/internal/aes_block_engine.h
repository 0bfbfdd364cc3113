#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <mutex>
#include <span>

struct evp_cipher_ctx_st;

namespace quarn {

// AES-256 (FIPS-197) from OpenSSL's libcrypto (constant-time and hardware-accelerated where
// the processor allows): on single blocks, and chained in CBC mode by the library itself, which
// runs several blocks at once where the mode allows. Each key schedule (per direction and mode)
// is made on first use and kept. One thread at a time may use an engine.
class AesBlockEngine {
public:
    static constexpr qsizetype kKeySize = 32;
    static constexpr qsizetype kBlockSize = 16;

    explicit AesBlockEngine(const std::array<quint8, kKeySize> &key);
    ~AesBlockEngine();
    AesBlockEngine(const AesBlockEngine &) = delete;
    AesBlockEngine &operator=(const AesBlockEngine &) = delete;

    // The key, for an engine of its own on another thread.
    const std::array<quint8, kKeySize> &key() const { return m_key; }

    // Encrypts the 16 bytes at `input` into the 16 bytes at `output` (they may be the same).
    void encryptBlock(const quint8 *input, quint8 *output) const;
    // Decrypts 16 bytes.
    void decryptBlock(const quint8 *input, quint8 *output) const;
    // Decrypts `blockCount` consecutive blocks at once (no chaining); input and output must
    // not overlap unless they are the same.
    void decryptBlocks(const quint8 *input, quint8 *output, qsizetype blockCount) const;

    // CBC without padding over `blockCount` whole blocks, chained from `iv`; returns the chain
    // state after the last block (its ciphertext block), from which a further call continues.
    // Input and output must not overlap unless they are the same.
    std::array<quint8, 16> cbcEncryptBlocks(const std::array<quint8, 16> &iv, const quint8 *input,
                                            quint8 *output, qsizetype blockCount) const;
    void cbcDecryptBlocks(const std::array<quint8, 16> &iv, const quint8 *input, quint8 *output,
                          qsizetype blockCount) const;

private:
    // The four contexts: ECB and CBC, each for both directions.
    enum Slot { EcbEncrypt, EcbDecrypt, CbcEncrypt, CbcDecrypt, kSlotCount };
    evp_cipher_ctx_st *context(Slot slot) const;

    std::array<quint8, kKeySize> m_key;
    // Set once, on first use; read without the once-flag afterwards.
    mutable std::array<std::atomic<evp_cipher_ctx_st *>, kSlotCount> m_contexts{};
    mutable std::array<std::once_flag, kSlotCount> m_once;
    // The block the CBC decryption context chains from next (the last ciphertext block it
    // took), when known: a call with another vector then corrects its first block instead of
    // resetting the context, which costs about as much as decrypting a small value.
    mutable std::array<quint8, 16> m_decryptChain{};
    mutable bool m_decryptChainKnown = false;
};

// The CBC layer over the engine's own chaining; input and output must not overlap. Encrypts `plain` with PKCS#7 padding
// into `out` (room for the padded length) and returns the padded length.
qsizetype cbcEncryptPadded(const AesBlockEngine &engine, const std::array<quint8, 16> &iv,
                           std::span<const quint8> plain, std::span<quint8> out);
// Decrypts whole blocks into `out` (room for data.size()) and returns the length without the
// pad; fails as decryptValue does.
qsizetype cbcDecryptUnpadded(const AesBlockEngine &engine, const std::array<quint8, 16> &iv,
                             std::span<const quint8> data, std::span<quint8> out);

}  // namespace quarn
