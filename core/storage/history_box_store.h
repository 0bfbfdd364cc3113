#pragma once

#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QList>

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

    // The entries named by "__order__", in that order; ids without an entry are skipped.
    // Fails when "__order__" holds an element that is not an integer.
    QList<ClipboardEntry> loadEntries() const;
    // "__order__" as ids, or none when absent or not a list.
    QList<qint64> readOrder() const;
    // In this order, each write awaited: delete, reset the counter, schema version, order,
    // changed entries.
    QCoro::Task<void> writeChanges(QList<qint64> deleted, std::optional<QList<qint64>> order,
                                   bool resetNextId, QList<ClipboardEntry> changed);
    // Writes these entries and their order, deleting the ids of the stored order not among them.
    QCoro::Task<void> replaceAllEntries(QList<ClipboardEntry> entries);
    QCoro::Task<qint64> takeNextId();
    QCoro::Task<void> setNextId(qint64 id);
    QCoro::Task<void> compactBox();

    // The version of the history layout in the box.
    static constexpr qint64 schemaVersion = 4;

private:
    std::shared_ptr<quarn::Box> m_box;
};

}  // namespace ostrel
