#pragma once

#include "core/records/clipboard_entry.h"
#include "core/records/filter_state.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariantMap>

#include <optional>

namespace ostrel {

// The search string as it is looked for (trimmed and lower-cased), prepared once per search.
struct SearchQuery {
    explicit SearchQuery(QString lowered);

    QString text;
    bool isLatin1 = true;  // every unit is in Latin-1, so `latin1` holds it byte for byte
    QByteArray latin1;
    // Where a match in a UTF-16 text can begin: the units whose lower-case mapping begins with
    // the query's first unit (and how many units of that mapping come before it). None when
    // that unit is a surrogate: then every place is tried.
    struct Start {
        char16_t unit;
        quint8 skip;
    };
    QVarLengthArray<Start, 4> starts;
    // The units whose lower-case mapping begins with the query's second unit, where a unit at a
    // start is itself the first unit of a match; none where that does not hold (then only the
    // starts choose the places to compare).
    QVarLengthArray<char16_t, 4> seconds;
};

// A search text as the cache keeps it, answering contains() exactly as QString::contains over
// the lower-cased text would, without keeping a lower-cased copy: an entry's own text is shared
// with the entry. Latin-1 is compared a byte at a time, other text is lower-cased as it is
// compared, a code point at a time as QString::toLower maps it. Only a text with a surrogate
// out of its pair (which QString::toLower may replace) is kept lower-cased.
class LoweredText {
public:
    LoweredText() = default;
    // The language-independent Unicode lower-case mapping of `text` (QString::toLower).
    static LoweredText of(QStringView text);
    // The same, of the first `length` code units of an entry's text.
    static LoweredText of(const EntryText &text, qsizetype length);

    // `ahead`: what the next search reads (the next text's searched()), fetched from memory
    // while this one is compared.
    bool contains(const SearchQuery &query, QByteArrayView ahead = {}) const;
    // The bytes that contains() reads.
    QByteArrayView searched() const;
    // The lower-cased text.
    QString toString() const;
    bool isLatin1() const { return m_text.isLatin1(); }
    // Whether the text's characters are the ones `text` holds (not a copy of them).
    bool sharesWith(const EntryText &text) const;

    friend bool operator==(const LoweredText &, const LoweredText &) = default;

private:
    EntryText m_text;        // as given, or lower-cased when m_lowered
    qsizetype m_length = 0;  // the code units of m_text that take part
    bool m_lowered = false;
};

// One entry's search text, made apart from the cache (on any thread) and added to it later.
struct SearchText {
    qint64 id = 0;
    qint64 hash = 0;  // the content hash of the entry it was made from
    LoweredText text;
};

// The lower-cased search text of each entry, by id, computed once per entry. Owned by the
// filtered history that searches with it; GUI thread only.
class SearchTextCache {
public:
    // From the cache, or computed and stored. Ids restart at 1 once the history was emptied, so
    // an item is taken only while the entry's content hash still matches it.
    const LoweredText &searchTextOf(const ClipboardEntry &entry);
    // Whether searchTextOf(entry) would be answered without computing.
    bool holds(const ClipboardEntry &entry) const { return find(entry) != nullptr; }
    // That text, none when it would be computed. Valid until the cache next changes.
    const LoweredText *find(const ClipboardEntry &entry) const;
    // Takes a text made ahead; one that the cache already holds for that id and hash stays.
    void add(const SearchText &item);
    // Drops the texts of ids that are not in `history`.
    void keepOnly(const QList<ClipboardEntry> &history);

    qsizetype size() const { return m_items.size(); }
    void clear() { m_items.clear(); }
    void remove(qint64 id) { m_items.remove(id); }

private:
    struct Item {
        qint64 hash;
        LoweredText text;
    };
    QHash<qint64, Item> m_items;
};

// The number of code units of a text that take part in the search.
inline constexpr qsizetype searchPrefixLength = 4096;

// Computed without the cache: the file names of a files entry, nothing for an image entry,
// else the first 4096 code units of the text; lower-cased. Pure: any thread may call these.
QString computeSearchText(const ClipboardEntry &entry);
LoweredText loweredSearchText(const ClipboardEntry &entry);
// The search texts of many entries, for a cache to add later.
QList<SearchText> computeSearchTexts(const QList<ClipboardEntry> &entries);
// The code units that computing an entry's search text reads: what a search that finds the
// text missing pays for it.
qsizetype searchTextCost(const ClipboardEntry &entry);

// A search text with something in it, an application or a type; the favourites view alone
// does not count.
bool hasActiveFilter(const FilterState &filter);
// The search string as it is looked for: trimmed and lower-cased.
QString searchQuery(const FilterState &filter);
// Whether one entry is visible under the filter; query is made of searchQuery(filter).
bool matchesFilter(const ClipboardEntry &entry, const FilterState &filter,
                   const SearchQuery &query, SearchTextCache &cache);

// Without an active filter or the favourites view the history list itself is passed on. The
// cache is emptied first when it holds more than twice as many items as the history.
FilteredHistory buildFilteredHistory(const QList<ClipboardEntry> &history,
                                     const FilterState &filter, SearchTextCache &cache);
// The same result, from the previous result of the same history when `filter` only narrows
// its search: the same application, type and favourites view, and a query that contains the
// previous one (an entry that holds the longer query holds the shorter).
bool narrowsSearch(const FilterState &previous, const FilterState &filter);
FilteredHistory narrowFilteredHistory(const FilteredHistory &previous, const FilterState &filter,
                                      SearchTextCache &cache);

// The distinct source applications of the history: by lower-cased name, the empty name last.
QStringList sourceApps(const QList<ClipboardEntry> &history);

}  // namespace ostrel
