#pragma once

#include "core/records/clipboard_entry.h"
#include "core/records/filter_state.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ostrel {

// The lower-cased search text of each entry, by id, computed once per entry. Owned by the
// filtered history that searches with it; GUI thread only.
class SearchTextCache {
public:
    // From the cache, or computed and stored. Ids restart at 1 once the history was emptied, so
    // an item is taken only while the entry's content hash still matches it.
    const QString &searchTextOf(const ClipboardEntry &entry);

    qsizetype size() const { return m_items.size(); }
    void clear() { m_items.clear(); }

private:
    struct Item {
        qint64 hash;
        QString text;
    };
    QHash<qint64, Item> m_items;
};

// The number of code units of a text that take part in the search.
inline constexpr qsizetype searchPrefixLength = 4096;

// Computed without the cache: the file names of a files entry, nothing for an image entry,
// else the first 4096 code units of the text; lower-cased.
QString computeSearchText(const ClipboardEntry &entry);

// A search text with something in it, an application or a type; the favourites view alone
// does not count.
bool hasActiveFilter(const FilterState &filter);
// The search string as it is looked for: trimmed and lower-cased.
QString searchQuery(const FilterState &filter);
// Whether one entry is visible under the filter; query is searchQuery(filter).
bool matchesFilter(const ClipboardEntry &entry, const FilterState &filter, const QString &query,
                   SearchTextCache &cache);

// Without an active filter or the favourites view the history list itself is passed on. The
// cache is emptied first when it holds more than twice as many items as the history.
FilteredHistory buildFilteredHistory(const QList<ClipboardEntry> &history,
                                     const FilterState &filter, SearchTextCache &cache);

// The distinct source applications of the history: by lower-cased name, the empty name last.
QStringList sourceApps(const QList<ClipboardEntry> &history);

}  // namespace ostrel
