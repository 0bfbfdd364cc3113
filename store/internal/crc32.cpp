#include "store/internal/crc32.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUARN_CRC_FOLDING 1
#endif

namespace quarn {

namespace {

constexpr quint32 kPolynomial = 0xEDB88320;

// tables[0] is the standard 256-entry table; tables[k] advances a byte through k more zero
// bytes, so that eight bytes are folded in per step (slicing by eight).
using Tables = std::array<std::array<quint32, 256>, 8>;

constexpr Tables makeTables()
{
    Tables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
        tables[0][i] = c;
    }
    for (quint32 i = 0; i < 256; ++i) {
        for (size_t k = 1; k < tables.size(); ++k)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    }
    return tables;
}

constexpr Tables kTables = makeTables();

#ifdef QUARN_CRC_FOLDING
// Whole 16-byte blocks by carry-less multiplication (the folding method of Gopal et al.,
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ", Intel 2009, with the
// constants of the reflected polynomial): four lanes fold 64 bytes a step, then one lane, then
// a Barrett reduction to 32 bits. `c` is the running register (inverted); n >= 64, a multiple
// of 16. Several times the speed of the tables on a box file's frames.
#define QUARN_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

QUARN_FOLD_TARGET inline __m128i load(const quint8 *at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
}

// a x k (low halves and high halves), added to b.
QUARN_FOLD_TARGET inline __m128i fold(__m128i a, __m128i k, __m128i b)
{
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)), b);
}

QUARN_FOLD_TARGET quint32 foldBlocks(const quint8 *p, size_t n, quint32 c)
{
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596LL, 0x0154442bd4LL);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009eLL, 0x01751997d0LL);
    const __m128i k5k0 = _mm_set_epi64x(0, 0x0163cd6124LL);
    const __m128i poly = _mm_set_epi64x(0x01f7011641LL, 0x01db710641LL);

    __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x2 = load(p + 16);
    __m128i x3 = load(p + 32);
    __m128i x4 = load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x1 = fold(x1, k1k2, load(p));
        x2 = fold(x2, k1k2, load(p + 16));
        x3 = fold(x3, k1k2, load(p + 32));
        x4 = fold(x4, k1k2, load(p + 48));
    }
    x1 = fold(x1, k3k4, x2);
    x1 = fold(x1, k3k4, x3);
    x1 = fold(x1, k3k4, x4);
    for (; n >= 16; p += 16, n -= 16)
        x1 = fold(x1, k3k4, load(p));

    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x = _mm_xor_si128(_mm_srli_si128(x, 4),
                      _mm_clmulepi64_si128(_mm_and_si128(x, low32), k5k0, 0x00));
    // Barrett reduction to 32 bits.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), poly, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), poly, 0x00);
    return static_cast<quint32>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool hasFolding()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

}  // namespace

quint32 crc32(std::span<const quint8> bytes, quint32 crc)
{
    quint32 c = crc ^ 0xFFFFFFFFu;
    const quint8 *p = bytes.data();
    size_t n = bytes.size();
#ifdef QUARN_CRC_FOLDING
    if (n >= 64 && hasFolding()) {
        const size_t whole = n & ~size_t(15);
        c = foldBlocks(p, whole, c);
        p += whole;
        n -= whole;
    }
#endif
    while (n >= 8) {
        quint32 low;
        quint32 high;
        std::memcpy(&low, p, 4);
        std::memcpy(&high, p + 4, 4);
        if constexpr (std::endian::native == std::endian::big) {
            low = __builtin_bswap32(low);
            high = __builtin_bswap32(high);
        }
        low ^= c;
        c = kTables[7][low & 0xFF] ^ kTables[6][(low >> 8) & 0xFF] ^ kTables[5][(low >> 16) & 0xFF]
            ^ kTables[4][low >> 24] ^ kTables[3][high & 0xFF] ^ kTables[2][(high >> 8) & 0xFF]
            ^ kTables[1][(high >> 16) & 0xFF] ^ kTables[0][high >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        c = (c >> 8) ^ kTables[0][(c ^ *p++) & 0xFF];
    return c ^ 0xFFFFFFFFu;
}

quint32 crc32(std::span<const quint8> bytes, quint32 crc, qsizetype offset, qsizetype length)
{
    return crc32(bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length)), crc);
}

}  // namespace quarn
