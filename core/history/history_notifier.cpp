#include "history_notifier.h"

#include "core/history/entry_images.h"
#include "core/storage/persistence_service.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace ostrel {

namespace {

bool sameList(const QList<ClipboardEntry> &a, const QList<ClipboardEntry> &b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// A list shorter than this is built on the spot: the worker's round trip would cost more.
constexpr qsizetype offThreadBuild = 1000;

// How long the copied paths of a files entry may take to say whether they are folders.
constexpr std::chrono::milliseconds fileLookupDeadline{2000};

// An addition's new list: `added` on top, then the first `kept` entries of `current` but the
// one at `skip` (a moved entry; -1 for none), with their ids in order for the save.
struct NextList {
    QList<ClipboardEntry> entries;
    QList<qint64> order;
};

// The count of a shared text sits in the block's header, right before its characters.
void prefetchCount(const void *characters)
{
    __builtin_prefetch(static_cast<const char *>(characters) - sizeof(QArrayData), 1);
}

NextList nextList(const QList<ClipboardEntry> &current, const ClipboardEntry &added,
                  qsizetype skip, qsizetype kept)
{
    NextList next;
    next.entries.reserve(kept + 1);
    next.order.reserve(kept + 1);
    next.entries.append(added);
    next.order.append(added.id);
    // Each copy counts one more user of the entry's text and name, blocks scattered over the
    // heap: asked for a few entries ahead, their misses overlap instead of adding up.
    constexpr qsizetype ahead = 8;
    const auto prefetch = [&current](qsizetype k) {
        const ClipboardEntry &entry = current[k];
        if (entry.text)
            prefetchCount(entry.text->isLatin1() ? static_cast<const void *>(entry.text->latin1().data())
                                                 : entry.text->utf16().data());
        prefetchCount(entry.appName.constData());
    };
    for (qsizetype k = 0; k < std::min(ahead, kept); ++k)
        prefetch(k);
    for (qsizetype k = 0; k < kept; ++k) {
        if (k + ahead < kept)
            prefetch(k + ahead);
        if (k == skip)
            continue;
        next.entries.append(current[k]);
        next.order.append(current[k].id);
    }
    return next;
}

// A pool of one thread that lives as long as the process, like the work it was given.
QThreadPool *oneThreadPool()
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    return pool;
}

// The worker that lets go of the history's lists: one thread of its own, so that other
// background work (the search texts at start) never holds the lists up, and two lists are
// never freed at once (their entries share texts and names, whose counts would bounce between
// the threads).
QThreadPool &listPool()
{
    static QThreadPool *pool = oneThreadPool();
    return *pool;
}

// The worker that builds an addition's list: a thread of its own too, so that a build never
// waits behind the release of older lists (at depth 10,000 each costs about as much as a
// build, and a burst's additions would queue up behind them).
QThreadPool &buildPool()
{
    static QThreadPool *pool = oneThreadPool();
    return *pool;
}

// Lists of the history that nothing reads any more are let go of on a worker: dropping the
// last reference to a list of 10,000 entries goes over every entry to release its texts and
// names, which costs about as much as copying them.
void releaseOffThread(std::vector<HistoryStep> steps)
{
    if (steps.empty())
        return;
    auto gone = std::make_shared<std::vector<HistoryStep>>(std::move(steps));
    listPool().start([gone] { gone->clear(); });
}

}  // namespace

bool ActionQueue::Awaiter::await_ready()
{
    if (queue->m_busy)
        return false;
    queue->m_busy = true;
    return true;
}

void ActionQueue::release()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The turn passes straight to the next waiter; it resumes from the event loop so that a
    // long queue does not nest one resumption inside another.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

HistoryNotifier::HistoryNotifier(PersistenceService &persistence, QObject *parent)
    : StateNotifier(persistence.loadHistory(), parent), m_persistence(persistence)
{
    rebuildHashIndex(state());
    // Before any watcher hears of the new state.
    connect(this, &NotifierBase::stateChanged, this, &HistoryNotifier::dropPassedSteps);
}

const HistoryStep *HistoryNotifier::stepFrom(const QList<ClipboardEntry> &from) const
{
    for (const HistoryStep &step : m_steps)
        if (sameList(step.after, state()))
            return sameList(step.before, from) ? &step : nullptr;
    return nullptr;
}

void HistoryNotifier::dropPassedSteps()
{
    // The chain goes on from the current state: the step that made it stays for the
    // watchers, so do the steps of the additions still being saved.
    const auto current = std::find_if(m_steps.begin(), m_steps.end(), [this](const HistoryStep &s) {
        return sameList(s.after, state()) || sameList(s.before, state());
    });
    std::vector<HistoryStep> passed(std::make_move_iterator(m_steps.begin()),
                                    std::make_move_iterator(current));
    m_steps.erase(m_steps.begin(), current);
    releaseOffThread(std::move(passed));
}

QCoro::Task<void> HistoryNotifier::dispatch(AddEntryAction action)
{
    ActionQueue::Turn turn = co_await m_queue.take();
    co_await apply(addEntry(std::move(action), &turn));
    // Every watcher has taken this state: its step (and the list it holds) can go.
    std::vector<HistoryStep> taken;
    while (!m_steps.empty() && !sameList(m_steps.front().before, state())) {
        taken.push_back(std::move(m_steps.front()));
        m_steps.pop_front();
    }
    releaseOffThread(std::move(taken));
}

QCoro::Task<void> HistoryNotifier::dispatch(SetFavoriteAction action)
{
    const ActionQueue::Turn turn = co_await m_queue.take();
    co_await apply(setFavorite(action));
}

QCoro::Task<void> HistoryNotifier::dispatch(DeleteEntryAction action)
{
    const ActionQueue::Turn turn = co_await m_queue.take();
    co_await apply(deleteEntry(action));
}

QCoro::Task<void> HistoryNotifier::dispatch(RemoveEntriesAction action)
{
    const ActionQueue::Turn turn = co_await m_queue.take();
    co_await apply(removeEntries(std::move(action)));
}

QCoro::Task<bool> HistoryNotifier::openWaitingHistory()
{
    const ActionQueue::Turn turn = co_await m_queue.take();
    std::optional<QList<ClipboardEntry>> opened = co_await m_persistence.openWaitingHistory(latest());
    if (!opened)
        co_return false;
    rebuildHashIndex(*opened);
    set(std::move(*opened));
    co_return true;
}

void HistoryNotifier::rebuildHashIndex(const QList<ClipboardEntry> &list)
{
    m_idOfHash.clear();
    m_idOfHash.reserve(list.size());
    m_hashTwice = false;
    for (const ClipboardEntry &entry : list) {
        const auto it = m_idOfHash.find(entry.hash);
        if (it == m_idOfHash.end()) {
            m_idOfHash.insert(entry.hash, entry.id);
        } else {
            *it = entry.id;
            m_hashTwice = true;
        }
    }
}

void HistoryNotifier::updateHashIndex(const QList<ClipboardEntry> &removed,
                                      const ClipboardEntry &added,
                                      const QList<ClipboardEntry> &next)
{
    if (m_hashTwice) {
        rebuildHashIndex(next);
        return;
    }
    for (const ClipboardEntry &entry : removed) {
        const auto it = m_idOfHash.find(entry.hash);
        if (it != m_idOfHash.end() && *it == entry.id)
            m_idOfHash.erase(it);
    }
    m_idOfHash.insert(added.hash, added.id);
}

std::optional<qsizetype> HistoryNotifier::indexOfHash(qint64 hash) const
{
    const auto it = m_idOfHash.constFind(hash);
    if (it == m_idOfHash.constEnd())
        return std::nullopt;
    // One pass over the ids, only when the content is already in the history.
    const QList<ClipboardEntry> &list = latest();
    for (qsizetype p = 0; p < list.size(); ++p)
        if (list[p].id == *it)
            return p;
    return std::nullopt;
}

void HistoryNotifier::deleteImageFiles(const QList<ClipboardEntry> &removed,
                                       const QList<ClipboardEntry> &remaining) const
{
    if (std::none_of(removed.cbegin(), removed.cend(),
                     [](const ClipboardEntry &entry) { return entry.imageFile.has_value(); }))
        return;
    QSet<QString> named;
    for (const ClipboardEntry &entry : remaining)
        if (entry.imageFile)
            named.insert(*entry.imageFile);
    for (const ClipboardEntry &entry : removed) {
        // Two entries can name one file (a failed write leaves the name free for the next
        // image); the file goes only with the last entry that names it.
        if (!entry.imageFile || named.contains(*entry.imageFile))
            continue;
        if (const auto path = imageFilePath(entry, m_persistence.imagesDirectory()))
            QFile::remove(*path);  // a failure is ignored
    }
}

QCoro::Task<QList<ClipboardEntry>> HistoryNotifier::addEntry(AddEntryAction action)
{
    co_return co_await addEntry(std::move(action), nullptr);
}

QCoro::Task<QList<ClipboardEntry>> HistoryNotifier::addEntry(AddEntryAction action,
                                                             ActionQueue::Turn *turn)
{
    // An id handed out before the history left memory for the encrypted box names the entry
    // as the box numbers it.
    action.id = m_persistence.currentEntryId(action.id);
    QList<ClipboardEntry> current;
    ClipboardEntry added;
    QList<ClipboardEntry> removed;
    NextList built;
    std::optional<std::optional<QString>> imageFile;  // saved once, whatever the retries
    std::optional<QList<ClipboardEntryFile>> files;
    for (;;) {
        current = latest();
        removed.clear();
        qsizetype skip = -1;
        qsizetype kept = current.size();
        if (const std::optional<qsizetype> found = indexOfHash(action.hash)) {
            skip = *found;
            // at(): a non-const [] would detach the list from latest(), which tells whether
            // the list still stands once it is built.
            removed.append(current.at(skip));
            added = current.at(skip).copyWith({.id = action.id,
                                            .html = std::optional<std::optional<QString>>(action.html),
                                            .timestamp = action.timestamp});
        } else {
            if (!imageFile) {
                imageFile.emplace();
                if (action.saveImage) {
                    auto saving = action.saveImage();
                    *imageFile = co_await saving;
                }
            }
            // Asked off the GUI thread: a path on a stalled mount must not hold the window.
            if (!files) {
                files.emplace();
                if (!action.files.isEmpty()) {
                    auto lookingUp = toEntryFiles(action.files, fileLookupDeadline);
                    *files = co_await lookingUp;
                }
            }
            added = ClipboardEntry{.id = action.id,
                                   .text = action.text,
                                   .html = action.html,
                                   .imageFile = *imageFile,
                                   .files = *files,
                                   .hash = action.hash,
                                   .appName = action.appName,
                                   .isFavorite = false,
                                   .timestamp = action.timestamp};
            kept = std::clamp<qsizetype>(action.depth - 1, 0, current.size());
            removed = current.mid(kept);
        }
        // The pass over the kept entries that gives the new list and the order the save
        // writes: at depth 10,000 it is most of an addition's cost, so a deep list is built on
        // a worker while the window goes on. Not while further actions wait for their turn:
        // copies then come faster than lists are built, and a window that goes on takes every
        // one of them into a queue that only grows; built here, a copy made meanwhile replaces
        // the one before it unseen, as on a real clipboard.
        if (current.size() < offThreadBuild || m_queue.hasWaiting()) {
            built = nextList(current, added, skip, kept);
            break;
        }
        auto building = QtConcurrent::run(&buildPool(), [current, added, skip, kept] {
            return nextList(current, added, skip, kept);
        });
        built = co_await building;
        // A failed save behind which this list was read puts the list back meanwhile: built
        // again from the list that stands, as if this addition had come after the failure.
        if (sameList(latest(), current))
            break;
    }
    const QList<ClipboardEntry> next = std::move(built.entries);

    QList<qint64> removedIds;
    removedIds.reserve(removed.size());
    for (const ClipboardEntry &entry : removed)
        removedIds.append(entry.id);
    PersistenceService::SaveOptions options{.changed = {added}, .deleted = removedIds,
                                            .order = std::move(built.order)};
    // Gathered now; the next addition starts from this list while the write is pending.
    auto saving = m_persistence.saveHistory(true, next, std::move(options));
    m_working = next;
    ++m_unsaved;
    updateHashIndex(removed, added, next);
    m_steps.push_back(HistoryStep{current, next, {added}, removed});
    if (turn)
        turn->release();
    try {
        co_await saving;
    } catch (...) {
        // Every addition gathered behind this one fails with it: the list goes back to the
        // last saved one once the last of them has seen the error.
        if (--m_unsaved == 0) {
            rebuildHashIndex(state());
            m_steps.clear();
        }
        throw;
    }
    --m_unsaved;

    // The moved entry keeps its image file, which the new list still names.
    // The newest list decides: a later addition still being saved may name the same file.
    deleteImageFiles(removed, m_unsaved > 0 ? m_working : next);
    if (action.onAdded)
        action.onAdded(added);
    co_return next;
}

}  // namespace ostrel
