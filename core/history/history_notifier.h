#pragma once

#include "core/records/clipboard_entry.h"
#include "core/state/notifier.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>

namespace ostrel {

class PersistenceService;

// Adds captured content: moves an older entry with the same hash to the top under the new id,
// or makes a new entry and trims the list to depth.
struct AddEntryAction {
    qint64 id = 0;                   // allocated for this addition
    std::optional<QString> text;     // already cut
    std::optional<QString> html;
    // Saves the captured image and gives its file name; called only for a new entry.
    std::function<QCoro::Task<std::optional<QString>>()> saveImage;
    QStringList files;
    qint64 hash = 0;                 // contentHash of the captured state
    QString appName;                 // empty when none
    QDateTime timestamp;             // the capture moment, UTC
    int depth = 200;                 // 10 to 10000
    // Called with the added or moved entry after it was saved.
    std::function<void(const ClipboardEntry &)> onAdded;
};

struct SetFavoriteAction {
    qint64 id = 0;
    bool isFavorite = false;
};

struct DeleteEntryAction {
    qint64 id = 0;
};

// Removes every entry for which the test holds.
struct RemoveEntriesAction {
    std::function<bool(const ClipboardEntry &)> test;
};

// Runs the history's reducers one at a time, in the order they were dispatched: a reducer reads
// the list, awaits the store and returns a new list, so two that overlapped would each start
// from the same list and the later one would drop the other's change.
class ActionQueue {
public:
    ActionQueue() = default;
    ActionQueue(const ActionQueue &) = delete;
    ActionQueue &operator=(const ActionQueue &) = delete;

    // Held for as long as one reducer runs.
    class Turn {
    public:
        explicit Turn(ActionQueue *queue) : m_queue(queue) {}
        Turn(Turn &&other) noexcept : m_queue(std::exchange(other.m_queue, nullptr)) {}
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        Turn &operator=(Turn &&) = delete;
        ~Turn() { release(); }
        // Hands the turn on before the holder has finished.
        void release()
        {
            if (m_queue)
                std::exchange(m_queue, nullptr)->release();
        }

    private:
        ActionQueue *m_queue;
    };

    struct Awaiter {
        ActionQueue *queue;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle) { queue->m_waiting.push_back(handle); }
        Turn await_resume() { return Turn(queue); }
    };

    // co_await queue.take() gives the turn once every earlier holder has released it.
    Awaiter take() { return Awaiter{this}; }
    // Whether an action waits for the turn.
    bool hasWaiting() const { return !m_waiting.empty(); }

private:
    void release();

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

// One addition's change of the history, for the watchers that follow it entry by entry
// instead of going over all of it: `after` is `before` with `added` at the top and `removed`
// taken out (the moved or trimmed entries, by id).
struct HistoryStep {
    QList<ClipboardEntry> before;
    QList<ClipboardEntry> after;
    QList<ClipboardEntry> added;
    QList<ClipboardEntry> removed;
};

// The holder of the history, newest first, with hashIndex (content hash to position). Created
// once per run by historyProvider from the loaded history; changes only through its actions.
// GUI thread only. The PersistenceService must outlive it.
class HistoryNotifier : public StateNotifier<QList<ClipboardEntry>> {
    Q_OBJECT
public:
    // Loads the history; fails when the stored order is damaged.
    explicit HistoryNotifier(PersistenceService &persistence, QObject *parent = nullptr);

    // Each runs its reducer after every action dispatched before it and applies the result. A
    // failing reducer leaves the list as it was and passes its error on.
    QCoro::Task<void> dispatch(AddEntryAction action);
    QCoro::Task<void> dispatch(SetFavoriteAction action);
    QCoro::Task<void> dispatch(DeleteEntryAction action);
    QCoro::Task<void> dispatch(RemoveEntriesAction action);
    // While the history waits for the keyring: in turn with the actions, asks the persistence
    // service to open the encrypted box with this run's list (openWaitingHistory) and takes the
    // list it gives. True when the box opened; false while the history still waits.
    QCoro::Task<bool> openWaitingHistory();

    // The reducers. They start from the newest list: the state, or the list of an addition
    // whose save is still being written.
    QCoro::Task<QList<ClipboardEntry>> addEntry(AddEntryAction action);
    QCoro::Task<QList<ClipboardEntry>> setFavorite(SetFavoriteAction action);
    QCoro::Task<QList<ClipboardEntry>> deleteEntry(DeleteEntryAction action);
    QCoro::Task<QList<ClipboardEntry>> removeEntries(RemoveEntriesAction action);

    // Refills the hash index; of two entries with one hash, the later (older) position wins.
    void rebuildHashIndex(const QList<ClipboardEntry> &list);
    // The position in latest() of the entry with this content hash.
    std::optional<qsizetype> indexOfHash(qint64 hash) const;

    PersistenceService &persistence() const { return m_persistence; }

    // The step that made the current state out of `from` (a state the watcher saw before), when
    // one addition made it; none otherwise, and the watcher goes over the whole list.
    const HistoryStep *stepFrom(const QList<ClipboardEntry> &from) const;

    // The list the next reducer starts from.
    const QList<ClipboardEntry> &latest() const { return m_unsaved > 0 ? m_working : state(); }

private:
    // An addition hands its turn on once its save has been gathered, so that the next one is
    // gathered into the same write instead of waiting for it (a burst of copies costs a few
    // writes). Its list becomes the state when its save is written.
    QCoro::Task<QList<ClipboardEntry>> addEntry(AddEntryAction action, ActionQueue::Turn *turn);

    // The hash index after an addition: the removed entries leave it and the added one joins,
    // without a pass over the whole list (unless the list holds one hash twice).
    void updateHashIndex(const QList<ClipboardEntry> &removed, const ClipboardEntry &added,
                         const QList<ClipboardEntry> &next);

    // Deletes the image files of removed entries that no entry of the new list names.
    void deleteImageFiles(const QList<ClipboardEntry> &removed,
                          const QList<ClipboardEntry> &remaining) const;
    // Drops the steps that lead to the states before the current one.
    void dropPassedSteps();

    PersistenceService &m_persistence;
    // Of latest(): content hash to the entry's id. Ids stay where positions shift with every
    // addition, so an addition changes only its own entries here.
    QHash<qint64, qint64> m_idOfHash;
    bool m_hashTwice = false;  // latest() holds two entries with one hash (a damaged store)
    ActionQueue m_queue;
    QList<ClipboardEntry> m_working;  // the list of the newest addition still being saved
    int m_unsaved = 0;                // additions whose save is still being written
    // The steps of the additions that lead to the current state and beyond, in order; each
    // holds its lists, so a list named here is the one it was (never a reused address).
    std::deque<HistoryStep> m_steps;
};

}  // namespace ostrel
