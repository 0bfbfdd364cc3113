#include "history_notifier.h"

#include "core/history/entry_images.h"
#include "core/storage/persistence_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace ostrel {

namespace {

// How long the copied paths of a files entry may take to say whether they are folders.
constexpr std::chrono::milliseconds fileLookupDeadline{2000};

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
}

QCoro::Task<void> HistoryNotifier::dispatch(AddEntryAction action)
{
    ActionQueue::Turn turn = co_await m_queue.take();
    co_await apply(addEntry(std::move(action), &turn));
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
    m_hashIndex.clear();
    m_hashIndex.reserve(list.size());
    for (qsizetype p = 0; p < list.size(); ++p)
        m_hashIndex.insert(list[p].hash, p);
}

std::optional<qsizetype> HistoryNotifier::indexOfHash(qint64 hash) const
{
    const auto it = m_hashIndex.constFind(hash);
    if (it == m_hashIndex.constEnd())
        return std::nullopt;
    return *it;
}

void HistoryNotifier::deleteImageFiles(const QList<ClipboardEntry> &removed,
                                       const QList<ClipboardEntry> &remaining) const
{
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
    const QList<ClipboardEntry> current = latest();
    QList<ClipboardEntry> next;
    ClipboardEntry added;
    QList<ClipboardEntry> removed;

    if (const std::optional<qsizetype> found = indexOfHash(action.hash)) {
        const qsizetype i = *found;
        removed.append(current[i]);
        added = current[i].copyWith({.id = action.id,
                                     .html = std::optional<std::optional<QString>>(action.html),
                                     .timestamp = action.timestamp});
        // One copy of the list, element by element: a slice (mid) would be a second one.
        next.reserve(current.size());
        next.append(added);
        for (qsizetype k = 0; k < current.size(); ++k)
            if (k != i)
                next.append(current[k]);
    } else {
        std::optional<QString> imageFile;
        if (action.saveImage) {
            auto saving = action.saveImage();
            imageFile = co_await saving;
        }
        // Asked off the GUI thread: a path on a stalled mount must not hold the window.
        QList<ClipboardEntryFile> files;
        if (!action.files.isEmpty()) {
            auto lookingUp = toEntryFiles(action.files, fileLookupDeadline);
            files = co_await lookingUp;
        }
        added = ClipboardEntry{.id = action.id,
                               .text = action.text,
                               .html = action.html,
                               .imageFile = imageFile,
                               .files = files,
                               .hash = action.hash,
                               .appName = action.appName,
                               .isFavorite = false,
                               .timestamp = action.timestamp};
        const qsizetype kept = std::clamp<qsizetype>(action.depth - 1, 0, current.size());
        next.reserve(kept + 1);
        next.append(added);
        for (qsizetype k = 0; k < kept; ++k)
            next.append(current[k]);
        removed = current.mid(kept);
    }

    QList<qint64> removedIds;
    removedIds.reserve(removed.size());
    for (const ClipboardEntry &entry : removed)
        removedIds.append(entry.id);
    PersistenceService::SaveOptions options{.changed = {added}, .deleted = removedIds};
    // Gathered now; the next addition starts from this list while the write is pending.
    auto saving = m_persistence.saveHistory(true, next, std::move(options));
    m_working = next;
    ++m_unsaved;
    rebuildHashIndex(next);
    if (turn)
        turn->release();
    try {
        co_await saving;
    } catch (...) {
        // Every addition gathered behind this one fails with it: the list goes back to the
        // last saved one once the last of them has seen the error.
        if (--m_unsaved == 0)
            rebuildHashIndex(state());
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
