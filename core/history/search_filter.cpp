#include "search_filter.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace ostrel {

namespace {

// The last component of a path; a trailing separator does not make it empty.
QString fileNameOf(const QString &path)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(path)).section(QLatin1Char('/'), -1);
}

}  // namespace

QString computeSearchText(const ClipboardEntry &entry)
{
    if (hasFiles(entry)) {
        QStringList names;
        names.reserve(entry.files.size());
        for (const ClipboardEntryFile &file : entry.files)
            names << fileNameOf(file.path);
        return names.join(QLatin1Char('\n')).toLower();
    }
    if (entry.imageFile)
        return QString();  // an image entry is never found by text
    if (!isTextEntry(entry))
        return QString();
    return QStringView(*entry.text).left(searchPrefixLength).toString().toLower();
}

const QString &SearchTextCache::searchTextOf(const ClipboardEntry &entry)
{
    auto it = m_items.find(entry.id);
    if (it == m_items.end() || it->hash != entry.hash)
        it = m_items.insert(entry.id, Item{entry.hash, computeSearchText(entry)});
    return it->text;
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

bool matchesFilter(const ClipboardEntry &entry, const FilterState &filter, const QString &query,
                   SearchTextCache &cache)
{
    if (filter.filterFavorites && !entry.isFavorite)
        return false;
    if (filter.filterAppName && *filter.filterAppName != entry.appName)
        return false;
    if (filter.filterTypeIndex && *filter.filterTypeIndex != entryTypeIndex(entry))
        return false;
    if (query.isEmpty())
        return true;
    return cache.searchTextOf(entry).contains(query);
}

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
    const QString query = searchQuery(filter);
    if (cache.size() > 2 * history.size())
        cache.clear();
    for (const ClipboardEntry &entry : history)
        if (matchesFilter(entry, filter, query, cache))
            result.entries.append(entry);
    return result;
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
