#pragma once

#include "core/history/search_filter.h"
#include "core/state/notifier.h"

#include <QFutureWatcher>
#include <QStringList>

#include <optional>

namespace ostrel {

class HistoryNotifier;

// Holds the FilterState; the search panel and the favourites tab call its setters.
class FilterNotifier : public StateNotifier<FilterState> {
    Q_OBJECT
public:
    explicit FilterNotifier(QObject *parent = nullptr) : StateNotifier(FilterState{}, parent) {}

    void setFavoritesFilter(bool value) { set(state().copyWith({.filterFavorites = value})); }
    void setAppFilter(std::optional<QString> name)
    {
        set(state().copyWith({.filterAppName = std::move(name)}));
    }
    void setTypeFilter(std::optional<int> index)
    {
        set(state().copyWith({.filterTypeIndex = index}));
    }
    void setSearchString(QString text) { set(state().copyWith({.searchString = std::move(text)})); }
    // Search, application and type; the favourites view stays as it is.
    void clearFilters();
    // Announces filtersReset (the search-text cache is emptied), then the default state.
    void resetFilters();

signals:
    void filtersReset();
};

// The FilteredHistory of the current history and filter, recomputed whenever either changes,
// with the search-text cache it owns. Both notifiers must outlive it (the container creates
// them first and destroys them last).
//
// The search texts are made before the user types, so that no keystroke lowers the whole
// history on the interface thread: the texts of the history it starts with (and of any large
// change, or after the cache was emptied) are computed on a background worker; those of a
// capture or two are computed as the history changes. A search that finds many texts still
// missing while the worker runs is not computed on the spot: the state stays as it was until
// the worker's texts have arrived, and the search is computed then.
class FilteredHistoryNotifier : public StateNotifier<FilteredHistory> {
    Q_OBJECT
public:
    FilteredHistoryNotifier(HistoryNotifier &history, FilterNotifier &filter,
                            QObject *parent = nullptr);

    const SearchTextCache &searchTextCache() const { return m_cache; }
    const HistoryNotifier &history() const { return m_history; }
    // The search texts of the whole current history are in the cache.
    bool searchTextsReady() const { return !m_worker && m_missingCost == 0; }

    // Code units of missing search texts that are computed at once, on the interface thread,
    // rather than on the worker: a capture's, or a small history's.
    static constexpr qsizetype inlineSearchCost = 64 * 1024;

signals:
    // The worker's texts have arrived and the whole current history has its search texts.
    void searchTextsBecameReady();

private:
    void historyChanged();
    void recompute();
    // Fills the cache for these entries of the current history (all of it, or an addition's):
    // at once when little is missing, else on the worker (unless one is running; its arrival
    // checks again). m_missingCost becomes what is still missing of them.
    void prepareSearchTexts(const QList<ClipboardEntry> &entries);
    void startWorker(QList<ClipboardEntry> entries);
    void takeWorkerTexts();
    // A search that needs search texts; the favourites view alone compares no text.
    bool needsSearchTexts() const;

    HistoryNotifier &m_history;
    FilterNotifier &m_filter;
    SearchTextCache m_cache;
    // The worker that computes missing texts, while it runs; its texts are dropped when the
    // cache was emptied after it started.
    QFutureWatcher<QList<SearchText>> *m_worker = nullptr;  // a child of this
    int m_generation = 0;        // of the cache: counts the times it was emptied
    int m_workerGeneration = 0;  // the generation the running worker started in
    qsizetype m_missingCost = 0; // code units of the current history's missing texts
    // The history whose texts the cache was last filled for: an addition after it changes
    // only the texts of its own entries.
    QList<ClipboardEntry> m_textsFrom;
    bool m_deferred = false;     // a recomputation waits for the worker's texts
    // The history the state was computed from; a search that narrows the state's own is
    // computed from the state's entries.
    QList<ClipboardEntry> m_filteredFrom;
};

// The distinct source applications of the history (sourceApps). Follows an addition by its
// own entries (the entries of each name counted): the whole history is gone over again only
// when a name comes or goes, or the change was not an addition.
class SourceAppsNotifier : public StateNotifier<QStringList> {
    Q_OBJECT
public:
    explicit SourceAppsNotifier(HistoryNotifier &history, QObject *parent = nullptr);

private:
    void historyChanged();
    void recount();

    HistoryNotifier &m_history;
    QList<ClipboardEntry> m_countedFrom;  // the history the counts are of
    QHash<QString, qsizetype> m_entriesOfName;
};

}  // namespace ostrel
