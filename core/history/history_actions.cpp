// The favourite, delete and remove reducers of the history.
#include "core/history/history_notifier.h"
#include "core/storage/persistence_service.h"

namespace ostrel {

namespace {

qsizetype indexOfId(const QList<ClipboardEntry> &list, qint64 id)
{
    for (qsizetype p = 0; p < list.size(); ++p)
        if (list[p].id == id)
            return p;
    return -1;
}

}  // namespace

QCoro::Task<QList<ClipboardEntry>> HistoryNotifier::setFavorite(SetFavoriteAction action)
{
    QList<ClipboardEntry> next = latest();
    const qsizetype p = indexOfId(next, action.id);
    if (p < 0)
        co_return next;
    const ClipboardEntry changed = next[p].copyWith({.isFavorite = action.isFavorite});
    next[p] = changed;
    PersistenceService::SaveOptions options{.changed = {changed}};
    co_await m_persistence.saveHistory(false, next, std::move(options));
    // No position changed: the hash index stays as it is.
    co_return next;
}

QCoro::Task<QList<ClipboardEntry>> HistoryNotifier::deleteEntry(DeleteEntryAction action)
{
    QList<ClipboardEntry> next = latest();
    const qsizetype p = indexOfId(next, action.id);
    if (p < 0)
        co_return next;
    const ClipboardEntry removed = next.takeAt(p);
    PersistenceService::SaveOptions options{.deleted = {removed.id},
                                            .resetNextId = next.isEmpty(),
                                            .purgeDeleted = true};
    co_await m_persistence.saveHistory(true, next, std::move(options));
    rebuildHashIndex(next);
    const QList<ClipboardEntry> removedList{removed};
    deleteImageFiles(removedList, next);
    co_return next;
}

QCoro::Task<QList<ClipboardEntry>> HistoryNotifier::removeEntries(RemoveEntriesAction action)
{
    const QList<ClipboardEntry> current = latest();
    QList<ClipboardEntry> next;
    QList<ClipboardEntry> removed;
    QList<qint64> removedIds;
    for (const ClipboardEntry &entry : current) {
        if (action.test && action.test(entry)) {
            removed.append(entry);
            removedIds.append(entry.id);
        } else {
            next.append(entry);
        }
    }
    // Saved also when nothing matched.
    PersistenceService::SaveOptions options{.deleted = removedIds, .resetNextId = next.isEmpty(),
                                            .purgeDeleted = true};
    co_await m_persistence.saveHistory(true, next, std::move(options));
    rebuildHashIndex(next);
    deleteImageFiles(removed, next);
    co_return next;
}

}  // namespace ostrel
