#include "ui/controllers/history_filter.h"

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
    const QList<ClipboardEntry> &entries = filteredHistory().entries;
    m_favoriteCount = int(std::count_if(entries.cbegin(), entries.cend(),
                                        [](const ClipboardEntry &entry) { return entry.isFavorite; }));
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
