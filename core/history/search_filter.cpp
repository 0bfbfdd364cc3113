#include "search_filter.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace ostrel {

namespace {

// The last component of a path; a trailing separator does not make it empty.
QString fileNameOf(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).section(QLatin1Char('/'), -1);
}

// The lower-case mapping of one code point as QString::toLower makes it, into `out`; the number
// of units. Only U+0130 maps to more than one character (i and a combining dot).
int lowerInto(char32_t c, char16_t out[2])
{
    if (c == 0x130) {
        out[0] = u'i';
        out[1] = 0x307;
        return 2;
    }
    const char32_t lower = QChar::toLower(c);
    if (QChar::requiresSurrogates(lower)) {
        out[0] = QChar::highSurrogate(lower);
        out[1] = QChar::lowSurrogate(lower);
        return 2;
    }
    out[0] = char16_t(lower);
    return 1;
}

// For each unit of the BMP, the other units whose lower-case mapping begins with it (Q for q,
// the Kelvin sign for k, U+0130 for i); made once, on first use.
const QHash<char16_t, QVarLengthArray<char16_t, 3>> &capitalsByLowerUnit()
{
    static const auto table = [] {
        QHash<char16_t, QVarLengthArray<char16_t, 3>> capitals;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            char16_t lower[2];
            lowerInto(c, lower);
            if (lower[0] != c)
                capitals[lower[0]].append(char16_t(c));
        }
        return capitals;
    }();
    return table;
}

}  // namespace

SearchQuery::SearchQuery(QString lowered) : text(std::move(lowered))
{
    for (const QChar c : std::as_const(text))
        isLatin1 &= c.unicode() <= 0xFF;
    if (isLatin1)
        latin1 = text.toLatin1();
    if (text.isEmpty() || text.front().isSurrogate())
        return;
    const char16_t first = text.front().unicode();
    starts.append({first, 0});
    for (const char16_t capital : capitalsByLowerUnit().value(first))
        starts.append({capital, 0});
    if (first == 0x307)
        starts.append({char16_t(0x130), 1});  // the second unit of U+0130's mapping
    // Where every start is a whole mapping of one unit (all but U+0130's), a match also holds
    // at the next place a unit whose mapping begins with the query's second unit.
    if (text.size() < 2 || first == u'i' || first == 0x307 || text[1].isSurrogate()
        || text[1].toLower() != text[1])
        return;
    const char16_t second = text[1].unicode();
    const QVarLengthArray<char16_t, 3> capitals = capitalsByLowerUnit().value(second);
    if (capitals.size() >= seconds.capacity())
        return;
    seconds.append(second);
    seconds.append(capitals.constData(), capitals.size());
}

namespace {

// Asks for the line of `ahead` at byte `at` once per line: a search reads text after text, and
// each text lies elsewhere in memory, so without this every text's first lines are waited for.
inline void fetchAhead(QByteArrayView ahead, qsizetype at)
{
    if ((at & 63) == 0 && at < ahead.size())
        __builtin_prefetch(ahead.data() + at);
}

// The lower-case mapping of Latin-1 (which stays within Latin-1), and for each lower-case byte
// the bit that its capital lacks: every capital of Latin-1 lowers by adding 0x20.
struct Latin1Case {
    uchar lower[256];
    uchar capitalBit[256];
};

const Latin1Case &latin1Case()
{
    static const Latin1Case table = [] {
        Latin1Case t{};
        for (int c = 0; c < 256; ++c) {
            const char16_t lower = QChar(char16_t(c)).toLower().unicode();
            Q_ASSERT(lower == c || (lower == (c | 0x20) && lower != c));
            t.lower[c] = uchar(lower);
            if (lower != c)
                t.capitalBit[lower] = 0x20;
        }
        return t;
    }();
    return table;
}

// A lower-cased Latin-1 needle of at least one byte, as the scan looks for it: candidates are
// the places where its first and last bytes both match in either case (a byte with the capital
// bit set equals the lower-case byte); each is then compared whole.
struct Latin1Needle {
    Latin1Needle(const uchar *bytes, qsizetype size)
        : bytes(bytes), size(size), t(latin1Case()), firstBit(t.capitalBit[bytes[0]]),
          lastBit(t.capitalBit[bytes[size - 1]])
    {
    }

    bool matchesAt(const uchar *at) const
    {
        for (qsizetype j = 1; j < size; ++j)
            if (t.lower[at[j]] != bytes[j])
                return false;
        return true;
    }

    const uchar *bytes;
    qsizetype size;
    const Latin1Case &t;
    uchar firstBit;
    uchar lastBit;
};

// Whether the needle begins at one of the candidate places, bit k of `mask` for `at + k`.
inline bool matchesAtAny(unsigned mask, const uchar *at, const Latin1Needle &needle)
{
    for (; mask != 0; mask &= mask - 1)
        if (needle.matchesAt(at + __builtin_ctz(mask)))
            return true;
    return false;
}

#if defined(__x86_64__) || defined(__i386__)
// The scan from `i` on, 32 bytes at a time, on processors that have AVX2: where it stopped, or
// -1 when the needle was found.
__attribute__((target("avx2"))) qsizetype scanLatin1Avx2(const uchar *haystack, qsizetype n,
                                                        const Latin1Needle &needle,
                                                        QByteArrayView ahead, qsizetype i)
{
    const __m256i firstV = _mm256_set1_epi8(char(needle.bytes[0]));
    const __m256i lastV = _mm256_set1_epi8(char(needle.bytes[needle.size - 1]));
    const __m256i firstBitV = _mm256_set1_epi8(char(needle.firstBit));
    const __m256i lastBitV = _mm256_set1_epi8(char(needle.lastBit));
    for (; i + needle.size - 1 + 32 <= n; i += 32) {
        fetchAhead(ahead, i);
        const __m256i a = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(haystack + i)), firstBitV);
        const __m256i b = _mm256_or_si256(
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(haystack + i + needle.size - 1)),
            lastBitV);
        const auto mask = unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, firstV), _mm256_cmpeq_epi8(b, lastV))));
        if (matchesAtAny(mask, haystack + i, needle))
            return -1;
    }
    return i;
}

bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#endif

// Whether the lower-cased `needle` (m bytes) occurs in `haystack` lower-cased, both Latin-1.
bool containsLatin1IgnoringCase(const uchar *haystack, qsizetype n, const uchar *bytes,
                                qsizetype m, QByteArrayView ahead)
{
    if (m == 0)
        return true;
    if (n < m)
        return false;
    const Latin1Needle needle(bytes, m);
    qsizetype i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2() && (i = scanLatin1Avx2(haystack, n, needle, ahead, 0)) < 0)
        return true;
#endif
#if defined(__SSE2__)
    const __m128i firstV = _mm_set1_epi8(char(needle.bytes[0]));
    const __m128i lastV = _mm_set1_epi8(char(needle.bytes[m - 1]));
    const __m128i firstBitV = _mm_set1_epi8(char(needle.firstBit));
    const __m128i lastBitV = _mm_set1_epi8(char(needle.lastBit));
    for (; i + m - 1 + 16 <= n; i += 16) {
        fetchAhead(ahead, i);
        const __m128i a = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i)), firstBitV);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i + m - 1)), lastBitV);
        const auto mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, firstV), _mm_cmpeq_epi8(b, lastV))));
        if (matchesAtAny(mask, haystack + i, needle))
            return true;
    }
#endif
    for (; i + m <= n; ++i)
        if (uchar(haystack[i] | needle.firstBit) == bytes[0] && needle.matchesAt(haystack + i))
            return true;
    return false;
}

}  // namespace

namespace {

// Whether the text, lower-cased from `at` on (its first `skip` units of that place's mapping
// left out), begins with `needle`; `text` ends where the search text does.
bool lowersToNeedleAt(QStringView text, qsizetype at, int skip, QStringView needle)
{
    const char16_t *units = text.utf16();
    const qsizetype n = text.size();
    qsizetype j = 0;
    while (j < needle.size()) {
        if (at >= n)
            return false;
        char32_t c = units[at];
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && at + 1 < n && QChar::isLowSurrogate(units[at + 1])) {
            c = QChar::surrogateToUcs4(units[at], units[at + 1]);
            length = 2;
        }
        char16_t lower[2];
        const int count = lowerInto(c, lower);
        for (int k = skip; k < count && j < needle.size(); ++k)
            if (lower[k] != needle[j++].unicode())
                return false;
        skip = 0;
        at += length;
    }
    return true;
}

// Whether a match begins at one of the candidate places: two bits of `mask` for each unit
// from `at` on.
template <typename TryAt>
bool triesAny(unsigned mask, qsizetype at, const TryAt &tryAt)
{
    for (; mask != 0; mask &= mask - 1) {
        const int bit = __builtin_ctz(mask);
        if (tryAt(at + bit / 2))
            return true;
        mask &= ~(1u << (bit + 1));  // the unit's other bit
    }
    return false;
}

#if defined(__x86_64__) || defined(__i386__)
// The candidates from `i` on, sixteen units at a time, on processors that have AVX2 (the query
// has at most four starts and four second units): where it stopped, or -1 when a match was
// found.
template <typename TryAt>
__attribute__((target("avx2"))) qsizetype scanUtf16Avx2(const char16_t *units, qsizetype n,
                                                       const SearchQuery &query,
                                                       QByteArrayView ahead, const TryAt &tryAt)
{
    __m256i startV[4];
    __m256i secondV[4];
    const qsizetype startCount = query.starts.size();
    const qsizetype secondCount = query.seconds.size();
    for (qsizetype k = 0; k < startCount; ++k)
        startV[k] = _mm256_set1_epi16(short(query.starts[k].unit));
    for (qsizetype k = 0; k < secondCount; ++k)
        secondV[k] = _mm256_set1_epi16(short(query.seconds[k]));
    const qsizetype width = secondCount > 0 ? 17 : 16;  // the second units read one further
    qsizetype i = 0;
    for (; i + width <= n; i += 16) {
        fetchAhead(ahead, 2 * i);
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(units + i));
        __m256i hit = _mm256_cmpeq_epi16(v, startV[0]);
        for (qsizetype k = 1; k < startCount; ++k)
            hit = _mm256_or_si256(hit, _mm256_cmpeq_epi16(v, startV[k]));
        if (secondCount > 0) {
            const __m256i w =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(units + i + 1));
            __m256i next = _mm256_cmpeq_epi16(w, secondV[0]);
            for (qsizetype k = 1; k < secondCount; ++k)
                next = _mm256_or_si256(next, _mm256_cmpeq_epi16(w, secondV[k]));
            hit = _mm256_and_si256(hit, next);
        }
        if (triesAny(unsigned(_mm256_movemask_epi8(hit)), i, tryAt))
            return -1;
    }
    return i;
}
#endif

// Whether the lower-cased `query` occurs in `text` lower-cased. Candidates are the places that
// hold one of the query's starts, eight at a time; each is then compared whole.
bool containsUtf16IgnoringCase(QStringView text, const SearchQuery &query, QByteArrayView ahead)
{
    const QStringView needle = query.text;
    if (needle.isEmpty())
        return true;
    const qsizetype n = text.size();
    if (query.starts.isEmpty()) {
        // A surrogate first: it may be either unit of a pair's mapping. Every character is
        // tried from where it begins (a pair from its first unit).
        for (qsizetype at = 0; at < n; ++at) {
            if (text[at].isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
                continue;
            for (const int skip : {0, 1})
                if (lowersToNeedleAt(text, at, skip, needle))
                    return true;
        }
        return false;
    }
    const char16_t *units = text.utf16();
    const auto tryAt = [&](qsizetype at) {
        for (const SearchQuery::Start &start : query.starts)
            if (units[at] == start.unit && lowersToNeedleAt(text, at, start.skip, needle))
                return true;
        return false;
    };
    qsizetype i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (query.starts.size() <= 4 && hasAvx2()
        && (i = scanUtf16Avx2(units, n, query, ahead, tryAt)) < 0)
        return true;
#endif
#if defined(__SSE2__)
    __m128i startV[4];
    const qsizetype startCount = std::min<qsizetype>(query.starts.size(), 4);
    for (qsizetype k = 0; k < startCount; ++k)
        startV[k] = _mm_set1_epi16(short(query.starts[k].unit));
    __m128i secondV[4];
    const qsizetype secondCount = query.seconds.size();
    for (qsizetype k = 0; k < secondCount; ++k)
        secondV[k] = _mm_set1_epi16(short(query.seconds[k]));
    if (startCount == query.starts.size()) {
        const qsizetype width = secondCount > 0 ? 9 : 8;  // the second units read one further
        for (; i + width <= n; i += 8) {
            fetchAhead(ahead, 2 * i);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
            __m128i hit = _mm_cmpeq_epi16(v, startV[0]);
            for (qsizetype k = 1; k < startCount; ++k)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, startV[k]));
            if (secondCount > 0) {
                const __m128i w =
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i + 1));
                __m128i next = _mm_cmpeq_epi16(w, secondV[0]);
                for (qsizetype k = 1; k < secondCount; ++k)
                    next = _mm_or_si128(next, _mm_cmpeq_epi16(w, secondV[k]));
                hit = _mm_and_si128(hit, next);
            }
            if (triesAny(unsigned(_mm_movemask_epi8(hit)), i, tryAt))
                return true;
        }
    }
#endif
    for (; i < n; ++i)
        if (tryAt(i))
            return true;
    return false;
}

// Whether every surrogate of the text is in a pair.
bool surrogatesPaired(QStringView text)
{
    const qsizetype n = text.size();
    // Blocks without a surrogate (nearly every block of nearly every text) are passed over a
    // block at a time; the pairs are checked from the first block that holds one.
    constexpr qsizetype block = 16;
    const char16_t *units = text.utf16();
    qsizetype first = 0;
    for (; first + block <= n; first += block) {
        bool any = false;
        for (qsizetype k = first; k < first + block; ++k)
            any |= (units[k] & 0xF800) == 0xD800;
        if (any)
            break;
    }
    for (qsizetype i = first; i < n; ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        if (!c.isHighSurrogate() || i + 1 == n || !text[i + 1].isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

}  // namespace

LoweredText LoweredText::of(QStringView text)
{
    LoweredText lowered;
    lowered.m_text = EntryText(text.toString());
    lowered.m_length = lowered.m_text.size();
    if (!lowered.m_text.isLatin1() && !surrogatesPaired(text)) {
        lowered.m_text = EntryText(text.toString().toLower());
        lowered.m_length = lowered.m_text.size();
        lowered.m_lowered = true;
    }
    return lowered;
}

LoweredText LoweredText::of(const EntryText &text, qsizetype length)
{
    LoweredText lowered;
    lowered.m_length = std::min(length, text.size());
    if (text.isLatin1() || surrogatesPaired(text.utf16().left(lowered.m_length))) {
        lowered.m_text = text;  // shared
        return lowered;
    }
    lowered.m_text = EntryText(text.left(length).toLower());
    lowered.m_length = lowered.m_text.size();
    lowered.m_lowered = true;
    return lowered;
}

bool LoweredText::contains(const SearchQuery &query, QByteArrayView ahead) const
{
    if (m_lowered)
        return m_text.isLatin1() ? QLatin1StringView(m_text.latin1()).contains(query.text)
                                 : m_text.utf16().left(m_length).contains(query.text);
    if (!m_text.isLatin1()) {
        // A cut pair at the end stays a lone unit, as QString::toLower of the prefix leaves it.
        return containsUtf16IgnoringCase(m_text.utf16().left(m_length), query, ahead);
    }
    // The lower-case mapping of Latin-1 stays within Latin-1: a unit beyond it never occurs.
    return query.isLatin1
           && containsLatin1IgnoringCase(reinterpret_cast<const uchar *>(m_text.latin1().data()),
                                         m_length,
                                         reinterpret_cast<const uchar *>(query.latin1.constData()),
                                         query.latin1.size(), ahead);
}

QString LoweredText::toString() const
{
    if (m_lowered)
        return m_text.left(m_length);
    return m_text.left(m_length).toLower();
}

QByteArrayView LoweredText::searched() const
{
    if (m_text.isLatin1())
        return m_text.latin1().first(m_length);
    const QStringView units = m_text.utf16().first(m_length);
    return {reinterpret_cast<const char *>(units.utf16()), units.size() * 2};
}

bool LoweredText::sharesWith(const EntryText &text) const
{
    return m_text.isLatin1() == text.isLatin1()
           && (m_text.isLatin1() ? m_text.latin1().data() == text.latin1().data()
                                 : m_text.utf16().data() == text.utf16().data());
}

LoweredText loweredSearchText(const ClipboardEntry &entry)
{
    if (hasFiles(entry)) {
        QStringList names;
        names.reserve(entry.files.size());
        for (const ClipboardEntryFile &file : entry.files)
            names << fileNameOf(file.path);
        return LoweredText::of(names.join(QLatin1Char('\n')));
    }
    if (entry.imageFile)
        return LoweredText();  // an image entry is never found by text
    if (!isTextEntry(entry)) {
        // An entry of HTML alone is found by the HTML's text content.
        const std::optional<QString> shown = shownText(entry);
        return shown ? LoweredText::of(QStringView(*shown).left(searchPrefixLength)) : LoweredText();
    }
    return LoweredText::of(*entry.text, searchPrefixLength);
}

QString computeSearchText(const ClipboardEntry &entry)
{
    return loweredSearchText(entry).toString();
}

QList<SearchText> computeSearchTexts(const QList<ClipboardEntry> &entries)
{
    QList<SearchText> texts;
    texts.reserve(entries.size());
    for (const ClipboardEntry &entry : entries)
        texts.append(SearchText{entry.id, entry.hash, loweredSearchText(entry)});
    return texts;
}

qsizetype searchTextCost(const ClipboardEntry &entry)
{
    if (hasFiles(entry)) {
        qsizetype cost = 0;
        for (const ClipboardEntryFile &file : entry.files)
            cost += file.path.size();
        return cost;
    }
    if (entry.imageFile)
        return 0;
    if (!isTextEntry(entry))
        return entry.html ? std::min(entry.html->size(), searchPrefixLength) : 0;
    return std::min(entry.text->size(), searchPrefixLength);
}

const LoweredText &SearchTextCache::searchTextOf(const ClipboardEntry &entry)
{
    auto it = m_items.find(entry.id);
    if (it == m_items.end() || it->hash != entry.hash)
        it = m_items.insert(entry.id, Item{entry.hash, loweredSearchText(entry)});
    return it->text;
}

const LoweredText *SearchTextCache::find(const ClipboardEntry &entry) const
{
    const auto it = m_items.constFind(entry.id);
    return it != m_items.cend() && it->hash == entry.hash ? &it->text : nullptr;
}

void SearchTextCache::add(const SearchText &item)
{
    const auto it = m_items.constFind(item.id);
    if (it != m_items.cend() && it->hash == item.hash)
        return;
    m_items.insert(item.id, Item{item.hash, item.text});
}

void SearchTextCache::keepOnly(const QList<ClipboardEntry> &history)
{
    if (m_items.isEmpty())
        return;
    QSet<qint64> ids;
    ids.reserve(history.size());
    for (const ClipboardEntry &entry : history)
        ids.insert(entry.id);
    m_items.removeIf([&ids](const auto &item) { return !ids.contains(item.key()); });
}

bool hasActiveFilter(const FilterState &filter)
{
    return !filter.searchString.trimmed().isEmpty() || filter.filterAppName
           || filter.filterTypeIndex;
}

QString searchQuery(const FilterState &filter)
{
    return filter.searchString.trimmed().toLower();
}

namespace {

// Whether the entry passes the filter's favourites view, application and type.
bool passesAllButTheSearch(const ClipboardEntry &entry, const FilterState &filter)
{
    return !(filter.filterFavorites && !entry.isFavorite)
           && !(filter.filterAppName && *filter.filterAppName != entry.appName)
           && !(filter.filterTypeIndex && *filter.filterTypeIndex != entryTypeIndex(entry));
}

}  // namespace

bool matchesFilter(const ClipboardEntry &entry, const FilterState &filter,
                   const SearchQuery &query, SearchTextCache &cache)
{
    return passesAllButTheSearch(entry, filter)
           && (query.text.isEmpty() || cache.searchTextOf(entry).contains(query));
}

namespace {

QList<ClipboardEntry> matchingEntries(const QList<ClipboardEntry> &candidates,
                                      const FilterState &filter, SearchTextCache &cache)
{
    const SearchQuery query(searchQuery(filter));
    QList<ClipboardEntry> entries;
    const qsizetype n = candidates.size();
    if (query.text.isEmpty()) {
        for (const ClipboardEntry &entry : candidates)
            if (passesAllButTheSearch(entry, filter))
                entries.append(entry);
        return entries;
    }
    // Every search text is looked up first, then the texts are compared in turn: the lookups
    // of many entries overlap in memory instead of each waiting before its text, and each
    // comparison fetches the next text ahead (and the one after it, where it is kept).
    struct Searched {
        qsizetype index;  // in candidates
        const LoweredText *text;
    };
    std::vector<Searched> searched;
    for (qsizetype i = 0; i < n; ++i)
        if (passesAllButTheSearch(candidates[i], filter))
            searched.push_back({i, nullptr});
    const auto findTexts = [&] {
        bool missing = false;
        for (Searched &item : searched) {
            item.text = cache.find(candidates[item.index]);
            missing = missing || !item.text;
        }
        return missing;
    };
    if (findTexts()) {
        // The missing ones are made, which may move the ones found before: found again.
        for (const Searched &item : searched)
            if (!item.text)
                cache.searchTextOf(candidates[item.index]);
        findTexts();
    }
    const auto m = qsizetype(searched.size());
    for (qsizetype k = 0; k < m; ++k) {
        if (k + 2 < m && searched[size_t(k + 2)].text) {
            const auto *after = reinterpret_cast<const char *>(searched[size_t(k + 2)].text);
            __builtin_prefetch(after);
            __builtin_prefetch(after + sizeof(LoweredText) - 1);
        }
        const LoweredText *next = k + 1 < m ? searched[size_t(k + 1)].text : nullptr;
        const QByteArrayView ahead = next ? next->searched() : QByteArrayView();
        const Searched &item = searched[size_t(k)];
        // Still missing only where two entries have one id (a damaged store): made apart.
        const bool found = item.text ? item.text->contains(query, ahead)
                                     : loweredSearchText(candidates[item.index]).contains(query);
        if (found)
            entries.append(candidates[item.index]);
    }
    return entries;
}

}  // namespace

FilteredHistory buildFilteredHistory(const QList<ClipboardEntry> &history,
                                     const FilterState &filter, SearchTextCache &cache)
{
    const bool active = hasActiveFilter(filter);
    FilteredHistory result{.filter = filter,
                           .entries = {},
                           .showSampleEntries =
                               !filter.filterFavorites && !active && history.size() < 2};
    if (!filter.filterFavorites && !active) {
        result.entries = history;  // shared, not copied
        return result;
    }
    if (cache.size() > 2 * history.size())
        cache.clear();
    result.entries = matchingEntries(history, filter, cache);
    return result;
}

bool narrowsSearch(const FilterState &previous, const FilterState &filter)
{
    if (previous.filterAppName != filter.filterAppName
        || previous.filterTypeIndex != filter.filterTypeIndex
        || previous.filterFavorites != filter.filterFavorites)
        return false;
    const QString before = searchQuery(previous);
    return !before.isEmpty() && searchQuery(filter).contains(before);
}

FilteredHistory narrowFilteredHistory(const FilteredHistory &previous, const FilterState &filter,
                                      SearchTextCache &cache)
{
    Q_ASSERT(narrowsSearch(previous.filter, filter));
    // Both searches are active, so neither shows the sample entries.
    return FilteredHistory{.filter = filter,
                           .entries = matchingEntries(previous.entries, filter, cache),
                           .showSampleEntries = false};
}

QStringList sourceApps(const QList<ClipboardEntry> &history)
{
    struct App {
        QString name;
        QString key;  // lower-cased
    };
    QList<App> apps;
    QSet<QString> seen;
    for (const ClipboardEntry &entry : history) {
        if (seen.contains(entry.appName))
            continue;
        seen.insert(entry.appName);
        apps.append(App{entry.appName, entry.appName.toLower()});
    }
    // Stable: names that differ only in letter case keep their display order.
    std::stable_sort(apps.begin(), apps.end(), [](const App &a, const App &b) {
        if (a.name.isEmpty() || b.name.isEmpty())
            return !a.name.isEmpty() && b.name.isEmpty();
        return a.key < b.key;
    });
    QStringList names;
    names.reserve(apps.size());
    for (const App &app : apps)
        names << app.name;
    return names;
}

}  // namespace ostrel
