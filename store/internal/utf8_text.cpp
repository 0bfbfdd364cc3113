#include "store/internal/utf8_text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quarn {

namespace {

constexpr bool isContinuation(quint8 byte) { return (byte & 0xC0) == 0x80; }

// The UTF-16 length of the text if it is UTF-8: a unit for every byte that does not continue a
// sequence, and one more for each lead of four bytes (a surrogate pair).
qsizetype utf16Length(const quint8 *bytes, qsizetype n)
{
    qsizetype continuations = 0;
    qsizetype pairs = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    // Counted in byte lanes (a matching byte is -1, subtracted), summed before a lane can
    // overflow. As signed bytes, 0x80..0xBF are those below -64, and 0xF0..0xFF those from -16
    // to -1.
    const __m128i zero = _mm_setzero_si128();
    const __m128i belowContinuation = _mm_set1_epi8(-64);
    const __m128i aboveLead = _mm_set1_epi8(-17);
    const auto sum = [&zero](__m128i lanes) {
        const __m128i halves = _mm_sad_epu8(lanes, zero);
        return qsizetype(_mm_cvtsi128_si32(halves))
               + qsizetype(_mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
    };
    while (i + 16 <= n) {
        __m128i continuationLanes = zero;
        __m128i pairLanes = zero;
        for (int step = 0; step < 255 && i + 16 <= n; ++step, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            continuationLanes = _mm_sub_epi8(continuationLanes,
                                             _mm_cmplt_epi8(chunk, belowContinuation));
            pairLanes = _mm_sub_epi8(pairLanes, _mm_and_si128(_mm_cmpgt_epi8(chunk, aboveLead),
                                                              _mm_cmplt_epi8(chunk, zero)));
        }
        continuations += sum(continuationLanes);
        pairs += sum(pairLanes);
    }
#endif
    for (; i < n; ++i) {
        continuations += isContinuation(bytes[i]);
        pairs += bytes[i] >= 0xF0;
    }
    return n - continuations + pairs;
}

}  // namespace

std::optional<QString> decodeUtf8(const quint8 *bytes, qsizetype n)
{
    const qsizetype length = utf16Length(bytes, n);
    QString text(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    // Every unit written belongs to a byte that continues no sequence, counted above (twice for
    // a pair): the output cannot overrun, whatever the bytes are.
    const quint8 *p = bytes;
    const quint8 *const end = bytes + n;
    char16_t *const outEnd = out + length;
    while (p < end) {
        const unsigned lead = *p;
        if (lead < 0x80) {
#ifdef __SSE2__
            // A run of ASCII, 16 at a time while there is room for 16 units.
            if (end - p >= 16 && outEnd - out >= 16) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(chunk, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(chunk, zero));
                const int other = _mm_movemask_epi8(chunk);
                const int run = other ? __builtin_ctz(unsigned(other)) : 16;
                p += run;
                out += run;
                continue;
            }
#endif
            *out++ = char16_t(lead);
            ++p;
            continue;
        }
        // Two bytes: U+0080..U+07FF (C0 and C1 would be overlong).
        if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && isContinuation(p[1])) {
            *out++ = char16_t(((lead & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            continue;
        }
        // Three bytes: U+0800..U+FFFF without the surrogates.
        if ((lead & 0xF0) == 0xE0 && end - p >= 3 && isContinuation(p[1]) && isContinuation(p[2])) {
            const char16_t unit = char16_t(((lead & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            if (unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF)) {
                *out++ = unit;
                p += 3;
                continue;
            }
        }
        // Four bytes: U+10000..U+10FFFF, as a surrogate pair.
        if (lead >= 0xF0 && lead <= 0xF4 && end - p >= 4 && isContinuation(p[1])
            && isContinuation(p[2]) && isContinuation(p[3])) {
            const char32_t code = ((lead & 0x07) << 18) | ((p[1] & 0x3F) << 12)
                                  | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            if (code >= 0x10000 && code <= 0x10FFFF) {
                *out++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
                *out++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
                p += 4;
                continue;
            }
        }
        return std::nullopt;
    }
    // Only UTF-8 gets here, and it has exactly `length` units.
    Q_ASSERT(out == outEnd);
    return text;
}

}  // namespace quarn
