#include "ui/controllers/history_filter.h"

#include "core/history/history_notifier.h"

#include <QDateTime>

#include <algorithm>

namespace ostrel {

ClipboardEntry entryFromMap(const QVariantMap &map)
{
    ClipboardEntry entry;
    entry.id = map.value(QStringLiteral("id")).toLongLong();
    if (map.contains(QStringLiteral("text")))
        entry.text = map.value(QStringLiteral("text")).toString();
    if (map.contains(QStringLiteral("image")))
        entry.imageFile = map.value(QStringLiteral("image")).toString();
    for (const QVariant &path : map.value(QStringLiteral("files")).toList())
        entry.files.append(ClipboardEntryFile{.path = path.toString()});
    entry.appName = map.value(QStringLiteral("appName")).toString();
    entry.isFavorite = map.value(QStringLiteral("favorite")).toBool();
    entry.hash = entry.id;
    entry.timestamp = QDateTime::currentDateTimeUtc();
    return entry;
}

HistoryFilterController::HistoryFilterController(QObject *parent)
    : QObject(parent), m_ownFilter(std::make_unique<FilterNotifier>()), m_filter(m_ownFilter.get())
{
    connect(m_filter, &FilterNotifier::filtersReset, this, [this] { m_cache.clear(); });
    connectFilter();
    recomputeOwn();
}

HistoryFilterController::HistoryFilterController(FilterNotifier &filter,
                                                 FilteredHistoryNotifier &filtered,
                                                 SourceAppsNotifier &sourceApps, QObject *parent)
    : QObject(parent), m_filter(&filter), m_filtered(&filtered), m_sourceApps(&sourceApps)
{
    connectFilter();
    connect(m_filtered, &NotifierBase::stateChanged, this,
            &HistoryFilterController::refreshEntries);
    connect(m_sourceApps, &NotifierBase::stateChanged, this,
            &HistoryFilterController::sourceAppsChanged);
    refreshEntries();
}

HistoryFilterController::~HistoryFilterController() = default;

void HistoryFilterController::connectFilter()
{
    connect(m_filter, &NotifierBase::stateChanged, this, [this] {
        ++m_filterRevision;
        // The container's filtered history follows the filter by itself; our own is redone.
        if (!m_filtered)
            recomputeOwn();
        emit filterChanged();
    });
}

const FilteredHistory &HistoryFilterController::filteredHistory() const
{
    return m_filtered ? m_filtered->state() : m_ownFiltered;
}

QVariant HistoryFilterController::appName() const
{
    const std::optional<QString> &name = filterState().filterAppName;
    return name ? QVariant(*name) : QVariant::fromValue(nullptr);
}

QVariant HistoryFilterController::typeIndex() const
{
    const std::optional<int> &index = filterState().filterTypeIndex;
    return index ? QVariant(*index) : QVariant::fromValue(nullptr);
}

QStringList HistoryFilterController::sourceApps() const
{
    return m_sourceApps ? m_sourceApps->state() : m_ownSourceApps;
}

void HistoryFilterController::setHistory(const QVariantList &history)
{
    m_historyMaps = history;
    m_history.clear();
    for (const QVariant &item : history)
        m_history.append(entryFromMap(item.toMap()));
    emit historyChanged();
    if (m_filtered)
        return;  // the container's history is the one listed
    recomputeOwn();
}

void HistoryFilterController::recomputeOwn()
{
    m_ownFiltered = buildFilteredHistory(m_history, m_filter->state(), m_cache);
    const QStringList apps = ostrel::sourceApps(m_history);
    if (apps != m_ownSourceApps) {
        m_ownSourceApps = apps;
        emit sourceAppsChanged();
    }
    refreshEntries();
}

void HistoryFilterController::refreshEntries()
{
    const FilteredHistory &filtered = filteredHistory();
    const QList<ClipboardEntry> &entries = filtered.entries;
    const auto favoritesIn = [](const QList<ClipboardEntry> &list) {
        return int(std::count_if(list.cbegin(), list.cend(),
                                 [](const ClipboardEntry &entry) { return entry.isFavorite; }));
    };
    // Unfiltered, an addition changes the favourites only by its own entries: no pass over a
    // deep history per capture.
    const HistoryNotifier *history = m_filtered ? &m_filtered->history() : nullptr;
    const bool wholeHistory = history && entries.constData() == history->state().constData()
                              && entries.size() == history->state().size();
    const HistoryStep *step = wholeHistory ? history->stepFrom(m_countedFrom) : nullptr;
    const int favorites = step ? m_favoriteCount + favoritesIn(step->added)
                                     - favoritesIn(step->removed)
                               : favoritesIn(entries);
    m_countedFrom = entries;
    const int count = int(entries.size());
    // The window's bindings are told only of a change: at full depth a capture changes neither.
    if (favorites == m_favoriteCount && count == m_entryCount
        && filtered.showSampleEntries == m_showSampleEntries)
        return;
    m_favoriteCount = favorites;
    m_entryCount = count;
    m_showSampleEntries = filtered.showSampleEntries;
    emit entriesChanged();
}

void HistoryFilterController::setSearchString(const QString &text)
{
    m_filter->setSearchString(text);
}

void HistoryFilterController::setAppFilter(const QVariant &name)
{
    if (name.isNull() || !name.isValid())
        m_filter->setAppFilter(std::nullopt);
    else
        m_filter->setAppFilter(name.toString());
}

void HistoryFilterController::setTypeFilter(const QVariant &index)
{
    if (index.isNull() || !index.isValid() || index.toInt() < 0)
        m_filter->setTypeFilter(std::nullopt);
    else
        m_filter->setTypeFilter(index.toInt());
}

void HistoryFilterController::setFavoritesFilter(bool value) { m_filter->setFavoritesFilter(value); }

void HistoryFilterController::clearFilters() { m_filter->clearFilters(); }

void HistoryFilterController::resetFilters() { m_filter->resetFilters(); }

}  // namespace ostrel
