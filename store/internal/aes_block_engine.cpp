#include "store/internal/aes_block_engine.h"

#include "store/quarn_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>

namespace quarn {

namespace {

// One key schedule: a context without padding, so that every call transforms whole blocks and
// nothing is buffered. A CBC context gets its vector per call.
EVP_CIPHER_CTX *makeContext(const quint8 *key, bool cbc, bool encrypt)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    if (!context || EVP_CipherInit_ex(context, cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb(),
                                      nullptr, key, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_set_padding(context, 0) != 1) {
        EVP_CIPHER_CTX_free(context);
        throw QuarnError(QStringLiteral("AES-256 is not available from the crypto library."));
    }
    return context;
}

[[noreturn]] void failCipher()
{
    throw QuarnError(QStringLiteral("AES-256 failed in the crypto library."));
}

void transform(EVP_CIPHER_CTX *context, const quint8 *input, quint8 *output, qsizetype length)
{
    // EVP_Cipher is the library's direct call into the cipher, without the buffering of
    // EVP_CipherUpdate: without padding it transforms exactly `length` bytes (CBC carrying its
    // chain from call to call). It returns 0 or less on failure (1 or the byte count on
    // success, by the cipher's kind).
    if (EVP_Cipher(context, output, input, static_cast<unsigned int>(length)) <= 0)
        failCipher();
}

// Starts a new chain on a CBC context; the key schedule stays.
void setVector(EVP_CIPHER_CTX *context, const std::array<quint8, 16> &iv)
{
    if (EVP_CipherInit_ex(context, nullptr, nullptr, nullptr, iv.data(), -1) != 1)
        failCipher();
}

}  // namespace

AesBlockEngine::AesBlockEngine(const std::array<quint8, kKeySize> &key) : m_key(key) {}

AesBlockEngine::~AesBlockEngine()
{
    for (std::atomic<evp_cipher_ctx_st *> &context : m_contexts)
        EVP_CIPHER_CTX_free(context.load());
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

evp_cipher_ctx_st *AesBlockEngine::context(Slot slot) const
{
    std::atomic<evp_cipher_ctx_st *> &held = m_contexts[slot];
    if (evp_cipher_ctx_st *made = held.load(std::memory_order_acquire))
        return made;
    std::call_once(m_once[slot], [&] {
        const bool cbc = slot == CbcEncrypt || slot == CbcDecrypt;
        const bool encrypt = slot == EcbEncrypt || slot == CbcEncrypt;
        held.store(makeContext(m_key.data(), cbc, encrypt), std::memory_order_release);
    });
    return held.load(std::memory_order_acquire);
}

void AesBlockEngine::encryptBlock(const quint8 *input, quint8 *output) const
{
    transform(context(EcbEncrypt), input, output, kBlockSize);
}

void AesBlockEngine::decryptBlock(const quint8 *input, quint8 *output) const
{
    transform(context(EcbDecrypt), input, output, kBlockSize);
}

void AesBlockEngine::decryptBlocks(const quint8 *input, quint8 *output, qsizetype blockCount) const
{
    if (blockCount > 0)
        transform(context(EcbDecrypt), input, output, blockCount * kBlockSize);
}

std::array<quint8, 16> AesBlockEngine::cbcEncryptBlocks(const std::array<quint8, 16> &iv,
                                                        const quint8 *input, quint8 *output,
                                                        qsizetype blockCount) const
{
    if (blockCount <= 0)
        return iv;
    EVP_CIPHER_CTX *cbc = context(CbcEncrypt);
    setVector(cbc, iv);
    transform(cbc, input, output, blockCount * kBlockSize);
    std::array<quint8, 16> chain;
    std::memcpy(chain.data(), output + (blockCount - 1) * kBlockSize, chain.size());
    return chain;
}

void AesBlockEngine::cbcDecryptBlocks(const std::array<quint8, 16> &iv, const quint8 *input,
                                      quint8 *output, qsizetype blockCount) const
{
    if (blockCount <= 0)
        return;
    EVP_CIPHER_CTX *cbc = context(CbcDecrypt);
    // CBC decryption XORs each decrypted block with the ciphertext block before it: from a
    // context that chains from X instead of the vector, only the first block differs, by
    // X XOR vector.
    std::array<quint8, 16> chain = m_decryptChain;
    if (!m_decryptChainKnown) {
        setVector(cbc, iv);
        chain = iv;
    }
    std::array<quint8, 16> next;
    std::memcpy(next.data(), input + (blockCount - 1) * kBlockSize, next.size());
    m_decryptChainKnown = false;  // until the call is through
    transform(cbc, input, output, blockCount * kBlockSize);
    for (size_t i = 0; i < chain.size(); ++i)
        output[i] ^= chain[i] ^ iv[i];
    m_decryptChain = next;
    m_decryptChainKnown = true;
}

}  // namespace quarn
