#pragma once

#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <limits>
#include <memory>
#include <optional>

namespace quarn {
class Box;
}

namespace ostrel {

// The history kept in one open box: each entry under its id, plus three values of our own:
// "__order__" (ids, newest first), "__next_id__" (the last id handed out) and
// "__schema_version__". Holds the box open for as long as it lives.
class HistoryBoxStore {
public:
    explicit HistoryBoxStore(std::shared_ptr<quarn::Box> box) : m_box(std::move(box)) {}

    quarn::Box &box() const { return *m_box; }

    // The history as the box holds it, newest first: the entries named by "__order__", in that
    // order (ids without an entry are skipped), after the entries that it leaves out by the
    // rule at writeChanges; those push the oldest out down to `depth` entries (a longer
    // history stays as long as it is). An order that cannot
    // be read (not a list of ids) is rebuilt from every entry, newest id first, with one
    // warning. What it gives is what the first save keeps.
    QList<ClipboardEntry> loadEntries(int depth = std::numeric_limits<int>::max());
    // "__order__" as ids; empty when absent or unreadable.
    QList<qint64> readOrder() const;
    // Writes so that every prefix of the frames written is a consistent history: one write of
    // the changed entries (after the id counter when it grew), the order and the schema version
    // (then the id counter when it was reset), then one write of the deletions. An entry that
    // the order does not name is never lost by an interrupted save:
    // - an entry stored behind the order's frame in the file whose id is above every id of
    //   the order is a capture whose order was never written (the write was cut off between
    //   the two frames, or the order's frame was damaged): the next load puts it back as the
    //   newest, in id order;
    // - any other entry the order does not name was removed (the order that left it out was
    //   written before its deletion, as above), and stays removed.
    // The first save of a store deletes those others and the ones the load trimmed to depth,
    // and writes the order of what the load showed when that differs from the stored one.
    QCoro::Task<void> writeChanges(QList<qint64> deleted, std::optional<QList<qint64>> order,
                                   bool resetNextId, QList<ClipboardEntry> changed);
    // Writes these entries and their order, deleting the ids of the stored order not among them.
    QCoro::Task<void> replaceAllEntries(QList<ClipboardEntry> entries);
    // Counts in memory; the counter reaches the box with the next writeChanges, in the same
    // write as the first entry that uses the id (an id no saved entry uses may be handed out
    // again after a restart).
    QCoro::Task<qint64> takeNextId();
    // Writes the counter at once.
    QCoro::Task<void> setNextId(qint64 id);
    // Restarts the counter (the history has just become empty); written with the next save.
    void resetNextId()
    {
        m_lastId = 0;
        ++m_resetsAhead;
    }
    QCoro::Task<void> compactBox();

    // The version of the history layout in the box.
    static constexpr qint64 schemaVersion = 4;

private:
    qint64 storedNextId() const;
    qint64 highestStoredId() const;
    QList<qint64> strayIds(const QList<qint64> &order, const QList<ClipboardEntry> &changed) const;

    std::shared_ptr<quarn::Box> m_box;
    // The last id handed out, once this store has handed out or set one; the box's value
    // until then.
    std::optional<qint64> m_lastId;
    std::optional<qint64> m_writtenLastId;  // what the box's counter holds, when known
    bool m_straysRemoved = false;
    std::optional<QList<qint64>> m_loadedIds;  // of the last load, in its order
    int m_resetsAhead = 0;  // restarts done by resetNextId whose save is still to be written
};

}  // namespace ostrel
