#include "search_filter.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel {

namespace {

// The last component of a path; a trailing separator does not make it empty.
QString fileNameOf(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).section(QLatin1Char('/'), -1);
}

}  // namespace

SearchQuery::SearchQuery(QString lowered) : text(std::move(lowered))
{
    for (const QChar c : std::as_const(text))
        isAscii &= c.unicode() < 0x80;
    if (isAscii)
        ascii = text.toLatin1();
}

namespace {

// Whether `needle` occurs in `haystack`, bytes. Candidates are the places where the needle's
// first and last bytes both match, sixteen at a time; each is then compared whole.
bool containsBytes(const char *haystack, qsizetype n, const char *needle, qsizetype m)
{
    if (m == 0)
        return true;
    if (n < m)
        return false;
    if (m == 1)
        return std::memchr(haystack, needle[0], size_t(n)) != nullptr;
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[m - 1]);
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i));
        const __m128i b =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(haystack + i + m - 1));
        auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask != 0) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(haystack + i + bit + 1, needle + 1, size_t(m - 2)) == 0)
                return true;
            mask &= mask - 1;
        }
    }
#endif
    return std::string_view(haystack + i, size_t(n - i)).find(std::string_view(needle, size_t(m)))
           != std::string_view::npos;
}

}  // namespace

LoweredText LoweredText::of(QStringView text)
{
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    char16_t high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= units[i];
    LoweredText lowered;
    if (high >= 0x80) {
        // The Unicode tables; a mapping may change the length (U+0130 becomes two units).
        lowered.m_isAscii = false;
        lowered.m_text = text.toString().toLower();
        return lowered;
    }
    lowered.m_ascii = QByteArray(n, Qt::Uninitialized);
    char *out = lowered.m_ascii.data();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(units[i] + (char16_t(units[i] - u'A') < 26 ? u'a' - u'A' : 0));
    return lowered;
}

bool LoweredText::contains(const SearchQuery &query) const
{
    if (!m_isAscii)
        return m_text.contains(query.text);
    // A unit beyond ASCII never occurs in an ASCII text.
    return query.isAscii
           && containsBytes(m_ascii.constData(), m_ascii.size(), query.ascii.constData(),
                            query.ascii.size());
}

QString LoweredText::toString() const
{
    return m_isAscii ? QString::fromLatin1(m_ascii) : m_text;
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
    return LoweredText::of(QStringView(*entry.text).left(searchPrefixLength));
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

bool SearchTextCache::holds(const ClipboardEntry &entry) const
{
    const auto it = m_items.constFind(entry.id);
    return it != m_items.cend() && it->hash == entry.hash;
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

bool matchesFilter(const ClipboardEntry &entry, const FilterState &filter,
                   const SearchQuery &query, SearchTextCache &cache)
{
    if (filter.filterFavorites && !entry.isFavorite)
        return false;
    if (filter.filterAppName && *filter.filterAppName != entry.appName)
        return false;
    if (filter.filterTypeIndex && *filter.filterTypeIndex != entryTypeIndex(entry))
        return false;
    if (query.text.isEmpty())
        return true;
    return cache.searchTextOf(entry).contains(query);
}

namespace {

QList<ClipboardEntry> matchingEntries(const QList<ClipboardEntry> &candidates,
                                      const FilterState &filter, SearchTextCache &cache)
{
    const SearchQuery query(searchQuery(filter));
    QList<ClipboardEntry> entries;
    for (const ClipboardEntry &entry : candidates)
        if (matchesFilter(entry, filter, query, cache))
            entries.append(entry);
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
