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
    searchTextCache().clear();
    set(FilterState{});
}

FilteredHistoryNotifier::FilteredHistoryNotifier(HistoryNotifier &history, FilterNotifier &filter,
                                                 QObject *parent)
    : StateNotifier(buildFilteredHistory(history.state(), filter.state()), parent),
      m_history(history),
      m_filter(filter)
{
    connect(&history, &NotifierBase::stateChanged, this, &FilteredHistoryNotifier::recompute);
    connect(&filter, &NotifierBase::stateChanged, this, &FilteredHistoryNotifier::recompute);
}

void FilteredHistoryNotifier::recompute()
{
    set(buildFilteredHistory(m_history.state(), m_filter.state()));
}

SourceAppsNotifier::SourceAppsNotifier(HistoryNotifier &history, QObject *parent)
    : StateNotifier(sourceApps(history.state()), parent), m_history(history)
{
    connect(&history, &NotifierBase::stateChanged, this,
            [this] { set(sourceApps(m_history.state())); });
}

}  // namespace ostrel
