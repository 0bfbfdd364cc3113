#include "store/internal/aes_block_engine.h"

#include "store/quarn_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace quarn {

namespace {

// One direction's key schedule: an ECB context without padding, so that every call
// transforms whole blocks and nothing is buffered.
EVP_CIPHER_CTX *makeContext(const quint8 *key, bool encrypt)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    if (!context || EVP_CipherInit_ex(context, EVP_aes_256_ecb(), nullptr, key, nullptr,
                                      encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(context, 0) != 1) {
        EVP_CIPHER_CTX_free(context);
        throw QuarnError(QStringLiteral("AES-256 is not available from the crypto library."));
    }
    return context;
}

void transform(EVP_CIPHER_CTX *context, const quint8 *input, quint8 *output, qsizetype length)
{
    // EVP_Cipher is the library's direct call into the cipher, without the buffering of
    // EVP_CipherUpdate: for ECB without padding it transforms exactly `length` bytes. It
    // returns 0 or less on failure (1 or the byte count on success, by the cipher's kind).
    if (EVP_Cipher(context, output, input, static_cast<unsigned int>(length)) <= 0)
        throw QuarnError(QStringLiteral("AES-256 failed in the crypto library."));
}

}  // namespace

AesBlockEngine::AesBlockEngine(const std::array<quint8, kKeySize> &key) : m_key(key) {}

AesBlockEngine::~AesBlockEngine()
{
    EVP_CIPHER_CTX_free(m_encryptContext.load());
    EVP_CIPHER_CTX_free(m_decryptContext.load());
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

evp_cipher_ctx_st *AesBlockEngine::context(bool encrypt) const
{
    std::atomic<evp_cipher_ctx_st *> &slot = encrypt ? m_encryptContext : m_decryptContext;
    if (evp_cipher_ctx_st *made = slot.load(std::memory_order_acquire))
        return made;
    std::call_once(encrypt ? m_encryptOnce : m_decryptOnce, [&] {
        slot.store(makeContext(m_key.data(), encrypt), std::memory_order_release);
    });
    return slot.load(std::memory_order_acquire);
}

void AesBlockEngine::encryptBlock(const quint8 *input, quint8 *output) const
{
    transform(context(true), input, output, kBlockSize);
}

void AesBlockEngine::decryptBlock(const quint8 *input, quint8 *output) const
{
    transform(context(false), input, output, kBlockSize);
}

void AesBlockEngine::decryptBlocks(const quint8 *input, quint8 *output, qsizetype blockCount) const
{
    if (blockCount > 0)
        transform(context(false), input, output, blockCount * kBlockSize);
}

}  // namespace quarn
