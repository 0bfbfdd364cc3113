#include "filter_notifier.h"

#include "core/history/history_notifier.h"

namespace ostrel {

void FilterNotifier::clearFilters()
{
    set(state().copyWith({.searchString = QString(),
                          .filterAppName = std::optional<QString>(),
                          .filterTypeIndex = std::optional<int>()}));
}

void FilterNotifier::resetFilters()
{
    emit filtersReset();
    set(FilterState{});
}

FilteredHistoryNotifier::FilteredHistoryNotifier(HistoryNotifier &history, FilterNotifier &filter,
                                                 QObject *parent)
    : StateNotifier(FilteredHistory{}, parent), m_history(history), m_filter(filter)
{
    // The base is built before the cache exists, so the first state is computed here.
    recompute();
    connect(&filter, &FilterNotifier::filtersReset, this, [this] { m_cache.clear(); });
    connect(&history, &NotifierBase::stateChanged, this, &FilteredHistoryNotifier::recompute);
    connect(&filter, &NotifierBase::stateChanged, this, &FilteredHistoryNotifier::recompute);
}

void FilteredHistoryNotifier::recompute()
{
    set(buildFilteredHistory(m_history.state(), m_filter.state(), m_cache));
}

SourceAppsNotifier::SourceAppsNotifier(HistoryNotifier &history, QObject *parent)
    : StateNotifier(sourceApps(history.state()), parent), m_history(history)
{
    connect(&history, &NotifierBase::stateChanged, this,
            [this] { set(sourceApps(m_history.state())); });
}

}  // namespace ostrel
