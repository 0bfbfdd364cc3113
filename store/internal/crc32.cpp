#include "store/internal/crc32.h"

#include <array>
#include <bit>
#include <cstring>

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

}  // namespace

quint32 crc32(std::span<const quint8> bytes, quint32 crc)
{
    quint32 c = crc ^ 0xFFFFFFFFu;
    const quint8 *p = bytes.data();
    size_t n = bytes.size();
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
