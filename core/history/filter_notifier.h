#pragma once

#include "core/history/search_filter.h"
#include "core/state/notifier.h"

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
class FilteredHistoryNotifier : public StateNotifier<FilteredHistory> {
    Q_OBJECT
public:
    FilteredHistoryNotifier(HistoryNotifier &history, FilterNotifier &filter,
                            QObject *parent = nullptr);

    const SearchTextCache &searchTextCache() const { return m_cache; }

private:
    void recompute();

    HistoryNotifier &m_history;
    FilterNotifier &m_filter;
    SearchTextCache m_cache;
};

// The distinct source applications of the history (sourceApps), recomputed with the history.
class SourceAppsNotifier : public StateNotifier<QStringList> {
    Q_OBJECT
public:
    explicit SourceAppsNotifier(HistoryNotifier &history, QObject *parent = nullptr);

private:
    HistoryNotifier &m_history;
};

}  // namespace ostrel
