#include "filter_notifier.h"

#include "core/history/history_notifier.h"

#include <QtConcurrent/QtConcurrentRun>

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
    prepareSearchTexts(m_history.state());
    m_textsFrom = m_history.state();
    recompute();
    connect(&filter, &FilterNotifier::filtersReset, this, [this] {
        m_cache.clear();
        m_textsFrom = {};
        ++m_generation;
        // Refilled on the worker: the cache stays empty until the event loop runs again. A
        // worker still running started before the reset; its arrival drops its texts and
        // starts anew.
        m_missingCost = 0;
        for (const ClipboardEntry &entry : m_history.state())
            m_missingCost += searchTextCost(entry);
        if (!m_worker && !m_history.state().isEmpty())
            startWorker(m_history.state());
    });
    connect(&history, &NotifierBase::stateChanged, this, &FilteredHistoryNotifier::historyChanged);
    connect(&filter, &NotifierBase::stateChanged, this, &FilteredHistoryNotifier::recompute);
}

void FilteredHistoryNotifier::historyChanged()
{
    // Texts of entries that left the history go at once, so that the cache never holds more
    // than twice the history and is never emptied whole on the way to a search.
    const HistoryStep *step = m_history.stepFrom(m_textsFrom);
    if (step && !m_worker && m_missingCost == 0) {
        // Every text of the history before the step is in the cache.
        for (const ClipboardEntry &entry : step->removed)
            m_cache.remove(entry.id);
        prepareSearchTexts(step->added);
    } else {
        prepareSearchTexts(m_history.state());
        if (m_cache.size() > m_history.state().size())
            m_cache.keepOnly(m_history.state());
    }
    m_textsFrom = m_history.state();
    recompute();
}

bool FilteredHistoryNotifier::needsSearchTexts() const
{
    return !searchQuery(m_filter.state()).isEmpty();
}

void FilteredHistoryNotifier::recompute()
{
    if (needsSearchTexts() && m_worker && m_missingCost > inlineSearchCost) {
        m_deferred = true;  // computed when the worker's texts arrive
        return;
    }
    m_deferred = false;
    const QList<ClipboardEntry> &history = m_history.state();
    // A keystroke that adds to the search looks only among the entries the last one found.
    const bool sameHistory = m_filteredFrom.constData() == history.constData()
                             && m_filteredFrom.size() == history.size();
    // The previous history is let go of before the watchers take the new state, so that none
    // of them shares it any longer when it changes its own copy.
    m_filteredFrom = history;
    if (sameHistory && narrowsSearch(state().filter, m_filter.state()))
        set(narrowFilteredHistory(state(), m_filter.state(), m_cache));
    else
        set(buildFilteredHistory(history, m_filter.state(), m_cache));
}

void FilteredHistoryNotifier::prepareSearchTexts(const QList<ClipboardEntry> &entries)
{
    QList<ClipboardEntry> missing;
    qsizetype cost = 0;
    for (const ClipboardEntry &entry : entries) {
        if (!m_cache.holds(entry)) {
            missing.append(entry);
            cost += searchTextCost(entry);
        }
    }
    m_missingCost = cost;
    if (missing.isEmpty())
        return;
    if (cost <= inlineSearchCost) {
        for (const ClipboardEntry &entry : std::as_const(missing))
            m_cache.searchTextOf(entry);
        m_missingCost = 0;
        return;
    }
    if (!m_worker)
        startWorker(std::move(missing));
}

void FilteredHistoryNotifier::startWorker(QList<ClipboardEntry> entries)
{
    m_workerGeneration = m_generation;
    m_worker = new QFutureWatcher<QList<SearchText>>(this);
    connect(m_worker, &QFutureWatcherBase::finished, this,
            &FilteredHistoryNotifier::takeWorkerTexts);
    m_worker->setFuture(QtConcurrent::run(
        [entries = std::move(entries)] { return computeSearchTexts(entries); }));
}

void FilteredHistoryNotifier::takeWorkerTexts()
{
    QFutureWatcher<QList<SearchText>> *done = std::exchange(m_worker, nullptr);
    done->deleteLater();  // it is still emitting
    if (m_workerGeneration == m_generation) {
        const QList<SearchText> texts = done->result();
        for (const SearchText &text : texts)
            m_cache.add(text);
        // Texts of entries that left the history while the worker ran.
        if (m_cache.size() > m_history.state().size())
            m_cache.keepOnly(m_history.state());
    }
    // The history may have changed while the worker ran.
    prepareSearchTexts(m_history.state());
    m_textsFrom = m_history.state();
    if (m_deferred)
        recompute();
    if (searchTextsReady())
        emit searchTextsBecameReady();
}

SourceAppsNotifier::SourceAppsNotifier(HistoryNotifier &history, QObject *parent)
    : StateNotifier(QStringList{}, parent), m_history(history)
{
    recount();
    connect(&history, &NotifierBase::stateChanged, this, &SourceAppsNotifier::historyChanged);
}

void SourceAppsNotifier::recount()
{
    m_countedFrom = m_history.state();
    m_entriesOfName.clear();
    for (const ClipboardEntry &entry : std::as_const(m_countedFrom))
        ++m_entriesOfName[entry.appName];
    set(sourceApps(m_countedFrom));
}

void SourceAppsNotifier::historyChanged()
{
    const HistoryStep *step = m_history.stepFrom(m_countedFrom);
    if (!step) {
        recount();
        return;
    }
    bool namesChanged = false;
    for (const ClipboardEntry &entry : step->removed) {
        const auto it = m_entriesOfName.find(entry.appName);
        if (it == m_entriesOfName.end() || --*it == 0) {
            m_entriesOfName.remove(entry.appName);
            namesChanged = true;
        }
    }
    for (const ClipboardEntry &entry : step->added)
        if (m_entriesOfName[entry.appName]++ == 0)
            namesChanged = true;
    // Names that differ only in letter case keep their display order: an addition that moves
    // one of them ahead of the other reorders them.
    const auto caseTwin = [this](const QString &name) {
        const QString key = name.toLower();
        for (auto it = m_entriesOfName.cbegin(); it != m_entriesOfName.cend(); ++it)
            if (it.key() != name && it.key().toLower() == key)
                return true;
        return false;
    };
    if (!namesChanged)
        for (const ClipboardEntry &entry : step->added)
            namesChanged = namesChanged || caseTwin(entry.appName);
    m_countedFrom = m_history.state();
    if (namesChanged)
        set(sourceApps(m_countedFrom));
}

}  // namespace ostrel
