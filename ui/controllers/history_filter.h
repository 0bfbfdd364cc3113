#pragma once

#include "core/history/filter_notifier.h"
#include "core/history/search_filter.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ostrel {

// The search filter as the main window sees it: the FilterState's four choices, their setters,
// the number of listed entries and of favourites among them, and the source applications for
// the app menu. The entries themselves reach the list through its model: nothing here is built
// per entry, so that a capture at a deep history costs no pass over every entry's text. In the program it works on the
// container's notifiers, which must outlive it. Created from QML it holds a filter and a history
// of its own (`history`), so that a component test or a sample screen can drive it.
// GUI thread only.
class HistoryFilterController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HistoryFilter)
    Q_PROPERTY(QString searchString READ searchString NOTIFY filterChanged)
    // null while no application is chosen; the name otherwise (the empty name included).
    Q_PROPERTY(QVariant appName READ appName NOTIFY filterChanged)
    // null while no type is chosen; 0 text, 1 image, 2 files otherwise.
    Q_PROPERTY(QVariant typeIndex READ typeIndex NOTIFY filterChanged)
    Q_PROPERTY(bool favorites READ favorites NOTIFY filterChanged)
    Q_PROPERTY(bool hasActiveFilter READ hasActiveFilter NOTIFY filterChanged)
    // Counts the changes of the filter's state, so that a test sees how often it was set.
    Q_PROPERTY(int filterRevision READ filterRevision NOTIFY filterChanged)
    Q_PROPERTY(QStringList sourceApps READ sourceApps NOTIFY sourceAppsChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entriesChanged)
    Q_PROPERTY(int favoriteCount READ favoriteCount NOTIFY entriesChanged)
    Q_PROPERTY(bool showSampleEntries READ showSampleEntries NOTIFY entriesChanged)
    // Only without the container: the history to filter, newest first, as maps with id, text,
    // appName, favorite, and optionally image (a file name) or files (a list of paths).
    Q_PROPERTY(QVariantList history READ history WRITE setHistory NOTIFY historyChanged)

public:
    explicit HistoryFilterController(QObject *parent = nullptr);
    HistoryFilterController(FilterNotifier &filter, FilteredHistoryNotifier &filtered,
                            SourceAppsNotifier &sourceApps, QObject *parent = nullptr);
    ~HistoryFilterController() override;

    const FilterState &filterState() const { return m_filter->state(); }
    const FilteredHistory &filteredHistory() const;
    FilterNotifier &filterNotifier() const { return *m_filter; }

    QString searchString() const { return filterState().searchString; }
    QVariant appName() const;
    QVariant typeIndex() const;
    bool favorites() const { return filterState().filterFavorites; }
    bool hasActiveFilter() const { return ostrel::hasActiveFilter(filterState()); }
    int filterRevision() const { return m_filterRevision; }
    QStringList sourceApps() const;
    int entryCount() const { return m_entryCount; }
    int favoriteCount() const { return m_favoriteCount; }
    bool showSampleEntries() const { return m_showSampleEntries; }
    QVariantList history() const { return m_historyMaps; }
    void setHistory(const QVariantList &history);

    Q_INVOKABLE void setSearchString(const QString &text);
    // null or undefined clears the application filter; any text (the empty one too) sets it.
    Q_INVOKABLE void setAppFilter(const QVariant &name);
    // null, undefined or -1 clears the type filter.
    Q_INVOKABLE void setTypeFilter(const QVariant &index);
    Q_INVOKABLE void setFavoritesFilter(bool value);
    Q_INVOKABLE void clearFilters();
    Q_INVOKABLE void resetFilters();

signals:
    void filterChanged();
    void sourceAppsChanged();
    void entriesChanged();
    void historyChanged();

private:
    void connectFilter();
    void recomputeOwn();
    void refreshEntries();

    std::unique_ptr<FilterNotifier> m_ownFilter;
    FilterNotifier *m_filter = nullptr;
    FilteredHistoryNotifier *m_filtered = nullptr;  // none without the container
    SourceAppsNotifier *m_sourceApps = nullptr;      // none without the container
    // Without the container: the history, its filtered part and its source applications.
    QVariantList m_historyMaps;
    QList<ClipboardEntry> m_history;
    SearchTextCache m_cache;
    FilteredHistory m_ownFiltered;
    QStringList m_ownSourceApps;

    // The counts the window was last told of, of the filtered entries m_countedFrom.
    QList<ClipboardEntry> m_countedFrom;
    int m_entryCount = 0;
    int m_favoriteCount = 0;
    bool m_showSampleEntries = false;
    int m_filterRevision = 0;
};

// An entry of a history given as a map (see `history` above).
ClipboardEntry entryFromMap(const QVariantMap &map);

}  // namespace ostrel
