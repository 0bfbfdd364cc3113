#pragma once

#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace quarn {
class Box;
class Quarn;
}

namespace ostrel {

class HistoryBoxStore;
class HistoryEncryptionKeyStore;
class SettingsStore;

// What one save of the history writes beside the new list.
struct HistorySaveOptions {
    QList<ClipboardEntry> changed;   // entries to write
    QList<qint64> deleted;           // ids to remove
    bool resetNextId = false;        // the history has just become empty
    // The deletions are the user's (delete, clear): an unencrypted box is rewritten without
    // their frames before the save completes, so that none of their text stays in its file.
    // Entries trimmed by the history depth leave this off and wait for the compaction rule.
    bool purgeDeleted = false;
    // The ids of the new list in its order, when the caller has them already (an addition
    // makes them with its list); none: read from the list.
    std::optional<QList<qint64>> order;
};

// The one owner of the program's storage for a run: the open settings store and the history
// store, which is an open box of the store engine or, when opening the store failed, a list in
// memory ("memory mode"). Built once by initPersistence; reached through persistenceProvider.
// GUI thread only.
class PersistenceService {
public:
    using SaveOptions = HistorySaveOptions;

    // The engine and the key store serve resetHistoryStore; without them a reset fails (and
    // the history stays in memory).
    PersistenceService(std::shared_ptr<SettingsStore> settings, QString imagesDirectory,
                       std::unique_ptr<HistoryBoxStore> historyBox,
                       std::optional<QString> storeDirectory, bool storeReady,
                       quarn::Quarn *engine = nullptr, HistoryEncryptionKeyStore *keys = nullptr,
                       bool waitsForKeyring = false);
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
    //
    // One save is written at a time, and at most one starts per saveInterval. The changes given
    // while one is being written or waits are gathered into the next (the newest order once,
    // every changed entry once, every deletion), so a burst costs a few writes rather than one
    // order list per change. The change is gathered
    // when this is called (the task starts at once); it completes when the write that holds it
    // has. When a write fails, the save gathered behind it fails with it, since its list was
    // built on the failed one.
    QCoro::Task<void> saveHistory(bool orderChanged, QList<ClipboardEntry> entries,
                                  SaveOptions options = {});
    // The shortest time between the starts of two writes of saves.
    static constexpr std::chrono::milliseconds saveInterval{50};
    // Whether a save is being written or waits to be.
    bool isSaving() const { return m_saving; }
    QCoro::Task<qint64> nextEntryId();
    void setMemoryEntries(QList<ClipboardEntry> entries);
    // Moves the memory history into the box (after a reset has opened one).
    QCoro::Task<void> flushMemoryEntries();
    // Deletes both history boxes and opens the one for `encrypted` afresh; a failure leaves
    // memory mode and is logged.
    QCoro::Task<void> resetHistoryStore(bool encrypted);
    // The history is kept in memory because the keyring that holds its key is locked or has
    // not answered yet; nothing of this run is written to any box meanwhile (the encrypted box
    // stays untouched, and no unencrypted one takes its place).
    bool waitsForKeyring() const { return m_waitsForKeyring; }
    // While the history waits for the keyring: asks it again (not waiting for the user) and,
    // once the key answers, opens the encrypted box, puts `current` (the list of this run, in
    // memory, newest first) before the box's own entries under new ids above the box's own,
    // writes them and leaves memory mode. Gives the whole new list; none while the keyring
    // still does not give the key, or when the box cannot be opened (logged; the history stays
    // in memory). GUI thread; one at a time.
    QCoro::Task<std::optional<QList<ClipboardEntry>>> openWaitingHistory(QList<ClipboardEntry> current);
    // An id handed out while the history waited for the keyring, as the encrypted box numbers
    // that entry since it opened; any other id as it is.
    qint64 currentEntryId(qint64 id) const;

    // Why the history store could not be opened at start (the history is then kept in memory),
    // for the window to show; none when it opened.
    const std::optional<QString> &storeFailure() const { return m_storeFailure; }
    void setStoreFailure(QString text) { m_storeFailure = std::move(text); }
    // The logged text of the last reset's failure; none after a reset that opened its box.
    const std::optional<QString> &lastResetFailure() const { return m_lastResetFailure; }
    // Compacts the box; a failure is logged, never thrown.
    QCoro::Task<void> compactHistory();
    // Whether the open history box keeps its values unencrypted.
    bool historyBoxIsPlain() const;
    // Deletes the copies of damaged or unreadable history that the store kept beside the boxes
    // (see store/kept_copy.h): the user has cleared the history. Failures are logged.
    void discardKeptCopies();

private:
    struct PendingSave;
    struct SaveDone;
    std::shared_ptr<PendingSave> gatherSave(std::optional<QList<qint64>> order,
                                            QList<ClipboardEntry> entries, SaveOptions options);
    QCoro::Task<void> writePendingSaves();
    // Its write; a failure is kept in the save. The save must outlive the task.
    QCoro::Task<void> writeSave(PendingSave *save);
    void settleSave(const std::shared_ptr<PendingSave> &save, std::exception_ptr failure);

    std::shared_ptr<SettingsStore> m_settings;  // shared only so that this header needs no definition
    QString m_imagesDirectory;
    std::unique_ptr<HistoryBoxStore> m_historyBox;
    std::optional<QString> m_storeDirectory;
    bool m_storeReady;
    QList<ClipboardEntry> m_memoryEntries;
    qint64 m_memoryLastId = 0;
    quarn::Quarn *m_engine;
    std::optional<QString> m_lastResetFailure;
    std::optional<QString> m_storeFailure;
    HistoryEncryptionKeyStore *m_keys;
    bool m_waitsForKeyring = false;
    bool m_openingWaitingHistory = false;
    // The ids handed out in memory while the history waited, and what the box added to them.
    qint64 m_waitedLastId = 0;
    qint64 m_waitedIdOffset = 0;
    std::deque<std::shared_ptr<PendingSave>> m_pendingSaves;  // gathered, not yet being written
    bool m_saving = false;                       // writePendingSaves is running
    QElapsedTimer m_lastSaveStart;
};

// Builds the service of the run: opens the settings store of the support folder (with its one
// recovery), applies the interface language, writes the missing defaults, then opens the
// history box in the folder "quarn": "history_enc" under the key from the key store, or
// "history_plain" when encryption is off or the key is unavailable. With "history_enc" open,
// the entries of a "history_plain" left from a run without a key move into it (newest first,
// under new ids) and the plain box is deleted; a failure there keeps the plain box for the next
// start. A failure of the history
// store is logged and leaves the history in memory; a failure before it (the settings) fails
// the whole call. A keyring that is locked or slow leaves the history in memory too, waiting
// for it (waitsForKeyring), and says so once in the log.
QCoro::Task<std::unique_ptr<PersistenceService>> initPersistence(quarn::Quarn &engine,
                                                                 HistoryEncryptionKeyStore &keys);

// The support folder joined with "images" (named, not created).
QString imagesDirectoryPath();

// How long the start waits for the keyring to answer a read of the key or to store a new one
// (it never waits for a prompt): a keyring that answers later opens the history then
// (openWaitingHistory).
inline constexpr std::chrono::milliseconds keyringAnswerBound{1500};

// Opens the history box for `encrypted`. Without a key it logs the warning that ends in
// `fallbackWording` and opens the plain box. A key item that is missing or damaged while a
// non-empty encrypted box exists is replaced only after that box's bytes were kept aside beside
// it (and the box started afresh), with a warning naming the copy; when they cannot be kept,
// no new key is made and the plain box is opened. A keyring that is locked, or does not answer
// within keyringAnswerBound, opens nothing: the answer is none (the history waits for the
// keyring), and no file is touched. A new key that the keyring does not store within the
// bound (it asks the user for the password of a keyring it makes first) is the same.
QCoro::Task<std::shared_ptr<quarn::Box>> openHistoryBox(quarn::Quarn &engine,
                                                        HistoryEncryptionKeyStore &keys,
                                                        bool encrypted, QString fallbackWording);

}  // namespace ostrel
