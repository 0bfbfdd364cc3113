// The value cipher beside raw OpenSSL EVP AES-256-CBC (PKCS#7 padding) over the same bytes.
// Both sides keep their key schedules out of the loop: the raw side makes its context with the
// key once and sets only the vector per value; ours draws a fresh vector per value.

#include "store/aes_cbc_cipher.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <vector>

using namespace quarn;

namespace {

const QByteArray &key()
{
    static const QByteArray bytes(32, '\x2a');
    return bytes;
}

std::vector<quint8> plainBytes(qsizetype n) { return std::vector<quint8>(size_t(n), 0x61); }

void BM_EncryptValue(benchmark::State &state)
{
    const AesCbcCipher cipher(key());
    const auto plain = plainBytes(state.range(0));
    std::vector<quint8> out(size_t(AesCbcCipher::encryptedLength(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.encryptValue(plain, out));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_DecryptValue(benchmark::State &state)
{
    const AesCbcCipher cipher(key());
    const auto plain = plainBytes(state.range(0));
    std::vector<quint8> data(size_t(AesCbcCipher::encryptedLength(state.range(0))));
    cipher.encryptValue(plain, data);
    std::vector<quint8> out(data.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(cipher.decryptValue(data, out));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EvpEncrypt(benchmark::State &state)
{
    const auto plain = plainBytes(state.range(0));
    std::vector<quint8> out(plain.size() + 32);
    const unsigned char iv[16] = {7};
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char *>(key().constData()), nullptr);
    for (auto _ : state) {
        int length = 0;
        int last = 0;
        EVP_EncryptInit_ex(context, nullptr, nullptr, nullptr, iv);
        EVP_EncryptUpdate(context, out.data(), &length, plain.data(), int(plain.size()));
        EVP_EncryptFinal_ex(context, out.data() + length, &last);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_EvpDecrypt(benchmark::State &state)
{
    const auto plain = plainBytes(state.range(0));
    std::vector<quint8> data(plain.size() + 32);
    const unsigned char iv[16] = {7};
    const auto *rawKey = reinterpret_cast<const unsigned char *>(key().constData());
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    int length = 0;
    int last = 0;
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, rawKey, iv);
    EVP_EncryptUpdate(context, data.data(), &length, plain.data(), int(plain.size()));
    EVP_EncryptFinal_ex(context, data.data() + length, &last);
    const int dataLength = length + last;
    std::vector<quint8> out(data.size());
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, rawKey, nullptr);
    for (auto _ : state) {
        EVP_DecryptInit_ex(context, nullptr, nullptr, nullptr, iv);
        EVP_DecryptUpdate(context, out.data(), &length, data.data(), dataLength);
        EVP_DecryptFinal_ex(context, out.data() + length, &last);
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EncryptValue)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_EvpEncrypt)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_DecryptValue)->Arg(1 << 10)->Arg(1 << 20);
BENCHMARK(BM_EvpDecrypt)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace
