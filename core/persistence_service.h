#pragma once

#include "core/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace ostrel {

class HistoryBoxStore;
class SettingsStore;

// What one save of the history writes beside the new list.
struct HistorySaveOptions {
    QList<ClipboardEntry> changed;   // entries to write
    QList<qint64> deleted;           // ids to remove
    bool resetNextId = false;        // the history has just become empty
};

// The one owner of the program's storage for a run: the open settings store and the history
// store, which is an open box of the store engine or, when opening the store failed, a list in
// memory ("memory mode"). Built once by initPersistence; reached through persistenceProvider.
// GUI thread only.
class PersistenceService {
public:
    using SaveOptions = HistorySaveOptions;

    PersistenceService(std::shared_ptr<SettingsStore> settings, QString imagesDirectory,
                       std::unique_ptr<HistoryBoxStore> historyBox,
                       std::optional<QString> storeDirectory, bool storeReady);
    ~PersistenceService();
    PersistenceService(const PersistenceService &) = delete;
    PersistenceService &operator=(const PersistenceService &) = delete;

    SettingsStore &settings() { return *m_settings; }
    const QString &imagesDirectory() const { return m_imagesDirectory; }
    HistoryBoxStore *historyBox() const { return m_historyBox.get(); }
    const std::optional<QString> &storeDirectory() const { return m_storeDirectory; }
    bool storeReady() const { return m_storeReady; }
    const QList<ClipboardEntry> &memoryEntries() const { return m_memoryEntries; }
    qint64 memoryLastId() const { return m_memoryLastId; }

    // The history in display order, newest first.
    QList<ClipboardEntry> loadHistory() const;
    // Persists one change of the history; entries is the whole new list. Errors reach the caller.
    QCoro::Task<void> saveHistory(bool orderChanged, QList<ClipboardEntry> entries,
                                  SaveOptions options = {});
    QCoro::Task<qint64> nextEntryId();
    void setMemoryEntries(QList<ClipboardEntry> entries);
    // Moves the memory history into the box (after a reset has opened one).
    QCoro::Task<void> flushMemoryEntries();
    // Deletes both history boxes and opens the one for `encrypted` afresh; a failure leaves
    // memory mode and is logged.
    QCoro::Task<void> resetHistoryStore(bool encrypted);
    // Compacts the box; a failure is logged, never thrown.
    QCoro::Task<void> compactHistory();

private:
    std::shared_ptr<SettingsStore> m_settings;  // shared only so that this header needs no definition
    QString m_imagesDirectory;
    std::unique_ptr<HistoryBoxStore> m_historyBox;
    std::optional<QString> m_storeDirectory;
    bool m_storeReady;
    QList<ClipboardEntry> m_memoryEntries;
    qint64 m_memoryLastId = 0;
};

}  // namespace ostrel
