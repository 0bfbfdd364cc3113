#include "persistence_service.h"

#include "core/history/add_entry.h"
#include "core/storage/history_adapters.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/state/async.h"
#include "core/support/heap_release.h"
#include "core/support/logging.h"
#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "core/storage/support_folder.h"
#include "store/aes_cbc_cipher.h"
#include "store/box.h"
#include "store/file_layer.h"
#include "store/kept_copy.h"
#include "store/quarn_engine.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <coroutine>
#include <exception>
#include <stdexcept>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("PersistenceService"));
}

QString storeDirectoryIn(const QString &supportFolder)
{
    return QDir(supportFolder).filePath(QStringLiteral("quarn"));
}

void createFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("Cannot create the folder " + path.toStdString());
}

qint64 highestId(const QList<ClipboardEntry> &entries)
{
    qint64 highest = 0;
    for (const ClipboardEntry &e : entries)
        highest = std::max(highest, e.id);
    return highest;
}

const QString encryptedBoxName = QStringLiteral("history_enc");
const QString plainBoxName = QStringLiteral("history_plain");

QString boxFilePath(const quarn::Quarn &engine, const QString &name)
{
    return engine.homePath().value_or(QString()) + engine.files().separator() + name
           + QStringLiteral(".quarn");
}

// Copies a non-empty encrypted box aside and deletes it, so that a new key starts a new box.
// Gives the copy's path, or none when there was nothing to keep. Fails when the copy fails.
QCoro::Task<std::optional<QString>> keepAsideEncryptedBox(quarn::Quarn &engine)
{
    const QString path = boxFilePath(engine, encryptedBoxName);
    if (engine.isBoxOpen(encryptedBoxName) || QFileInfo(path).size() <= 0)
        co_return std::optional<QString>{};
    quarn::FileLayer *files = &engine.files();
    auto copying = QtConcurrent::run([files, path]() {
        return quarn::keepCopy(*files, path, files->readFile(path));
    });
    const QString kept = co_await copying;
    co_await engine.deleteBoxFiles(encryptedBoxName);
    co_return std::optional<QString>{kept};
}

// Writes `newer` (newest first, already under ids above the box's own) before the box's own
// entries and raises the box's counter to `lastId`. With `replaceSameContent`, a box entry with
// the content of a newer one goes, as an addition moves an older entry of the same content to
// the top. Gives the whole list.
QCoro::Task<QList<ClipboardEntry>> putBeforeBoxEntries(HistoryBoxStore &box,
                                                        QList<ClipboardEntry> newer, qint64 lastId,
                                                        bool replaceSameContent)
{
    QSet<qint64> newerHashes;
    if (replaceSameContent) {
        for (const ClipboardEntry &entry : std::as_const(newer))
            newerHashes.insert(entry.hash);
    }
    QList<ClipboardEntry> all = newer;
    QList<qint64> replaced;
    for (const ClipboardEntry &entry : box.loadEntries()) {
        if (newerHashes.contains(entry.hash))
            replaced << entry.id;
        else
            all << entry;
    }
    QList<qint64> order;
    order.reserve(all.size());
    for (const ClipboardEntry &entry : std::as_const(all))
        order << entry.id;
    co_await box.writeChanges(std::move(replaced), std::optional<QList<qint64>>(std::move(order)),
                              false, std::move(newer));
    co_await box.setNextId(lastId);
    co_return all;
}

// Moves the entries of a plain box left from a run without a key into the open encrypted box.
QCoro::Task<void> moveFallbackEntries(quarn::Quarn &engine, HistoryBoxStore &encrypted)
{
    if (QFileInfo(boxFilePath(engine, plainBoxName)).size() <= 0)
        co_return;
    try {
        std::shared_ptr<quarn::Box> plainBox = co_await engine.openBox(plainBoxName);
        QList<ClipboardEntry> moved = HistoryBoxStore(plainBox).loadEntries();
        if (!moved.isEmpty()) {
            // The plain entries are the newer ones; they take fresh ids above the box's own.
            const qint64 first = co_await encrypted.takeNextId();
            const qint64 last = first + moved.size() - 1;
            for (qsizetype i = 0; i < moved.size(); ++i)
                moved[i].id = last - i;
            const qsizetype count = moved.size();
            co_await putBeforeBoxEntries(encrypted, std::move(moved), last, false);
            log().info(QStringLiteral("Moved %1 entries of the unencrypted history box into the "
                                      "encrypted one")
                           .arg(count));
        }
        co_await plainBox->close();
        co_await engine.deleteBoxFiles(plainBoxName);
    } catch (...) {
        log().warning(QStringLiteral("Failed to move the unencrypted history into the encrypted "
                                     "box, keeping it for the next start: ")
                      + currentExceptionText());
    }
}

// The shared state of a read of the key that a deadline may give up waiting for.
struct KeyReadRace {
    std::optional<HistoryEncryptionKeyResult> result;
    std::coroutine_handle<> waiter;
    bool settled = false;
    QTimer deadline;  // goes with the race, so that it never fires on a race that is gone
    void settle()
    {
        settled = true;
        deadline.stop();
        if (waiter)
            std::exchange(waiter, nullptr).resume();
    }
};

// Parameters, not captures: they live in the coroutine frame for as long as it runs. The
// answer's task is already running (tasks start at once); this only waits for it.
QCoro::Task<void> answerInto(QCoro::Task<HistoryEncryptionKeyResult> answer,
                             HistoryEncryptionKeyStore *keys, std::shared_ptr<KeyReadRace> race)
{
    HistoryEncryptionKeyResult result = co_await std::move(answer);
    if (race->settled) {
        // Given up on, but the keyring works: whoever waits for it asks again now rather than
        // at its next turn.
        if (result.status != HistoryEncryptionKeyStatus::locked)
            keys->keyAnsweredLate();
        co_return;
    }
    race->result = std::move(result);
    race->settle();
}

struct KeyReadSettled {
    KeyReadRace *race;
    bool await_ready() const { return race->settled; }
    void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
    void await_resume() const {}
};

// An answer of the keyring (a read of the key, or a new key stored) that is given up on after
// `bound`: a keyring that is slow to answer (a prompt nobody sees, a service still starting, a
// keyring that asks for the password of a new collection first) reads as locked for now. The
// call itself goes on and its late answer is dropped; the key store must outlive it.
QCoro::Task<HistoryEncryptionKeyResult> answerWithin(HistoryEncryptionKeyStore &keys,
                                                     QCoro::Task<HistoryEncryptionKeyResult> answer,
                                                     std::chrono::milliseconds bound)
{
    const auto race = std::make_shared<KeyReadRace>();
    KeyReadRace *state = race.get();
    race->deadline.setSingleShot(true);
    QObject::connect(&race->deadline, &QTimer::timeout, &race->deadline, [state] {
        if (!state->settled)
            state->settle();
    });
    race->deadline.start(bound);
    detach(answerInto(std::move(answer), &keys, race), log(),
           QStringLiteral("Failed to ask the keyring for the history key: "));
    co_await KeyReadSettled{state};
    co_return race->result.value_or(HistoryEncryptionKeyResult::locked);
}

void logWaitingForKeyring()
{
    log().warning(QStringLiteral("The history waits for the keyring, which is locked or does not "
                                 "answer; this run's copies are kept in memory until it is "
                                 "unlocked"));
}

}  // namespace

PersistenceService::PersistenceService(std::shared_ptr<SettingsStore> settings,
                                       QString imagesDirectory,
                                       std::unique_ptr<HistoryBoxStore> historyBox,
                                       std::optional<QString> storeDirectory, bool storeReady,
                                       quarn::Quarn *engine, HistoryEncryptionKeyStore *keys,
                                       bool waitsForKeyring)
    : m_settings(std::move(settings)),
      m_imagesDirectory(std::move(imagesDirectory)),
      m_historyBox(std::move(historyBox)),
      m_storeDirectory(std::move(storeDirectory)),
      m_storeReady(storeReady),
      m_engine(engine),
      m_keys(keys),
      m_waitsForKeyring(waitsForKeyring)
{
}

PersistenceService::~PersistenceService() = default;

QList<ClipboardEntry> PersistenceService::loadHistory() const
{
    if (!m_historyBox)
        return m_memoryEntries;
    const qint64 depth = SettingsAccess(*m_settings).readOrDefault<&SettingsState::historyDepth>();
    return m_historyBox->loadEntries(effectiveHistoryDepth(depth));
}

// The changes waiting for one write, and the callers waiting for it.
struct PersistenceService::PendingSave {
    std::optional<QList<qint64>> order;
    QList<ClipboardEntry> entries;  // the newest whole list, for a box that went away meanwhile
    QList<ClipboardEntry> changed;
    QList<qint64> deleted;
    bool resetNextId = false;
    bool purgeDeleted = false;

    std::exception_ptr writeError;  // of its own write

    bool done = false;
    std::exception_ptr error;  // what its callers get: its own failure or an earlier one
    std::vector<std::coroutine_handle<>> waiting;

    void finish(std::exception_ptr failure)
    {
        done = true;
        error = std::move(failure);
        // In order, right here: a failed caller puts its list back before anything else runs.
        for (const std::coroutine_handle<> handle : std::exchange(waiting, {}))
            handle.resume();
    }
};

struct PersistenceService::SaveDone {
    std::shared_ptr<PendingSave> save;
    bool await_ready() const { return save->done; }
    void await_suspend(std::coroutine_handle<> handle) { save->waiting.push_back(handle); }
    void await_resume() const
    {
        if (save->error)
            std::rethrow_exception(save->error);
    }
};

std::shared_ptr<PersistenceService::PendingSave>
PersistenceService::gatherSave(std::optional<QList<qint64>> order, QList<ClipboardEntry> entries,
                               SaveOptions options)
{
    // A restart of the ids is not merged with what follows it: the ids taken after it count
    // from the restart.
    if (m_pendingSaves.empty() || m_pendingSaves.back()->resetNextId)
        m_pendingSaves.push_back(std::make_shared<PendingSave>());
    PendingSave &save = *m_pendingSaves.back();
    if (order)
        save.order = std::move(order);
    save.entries = std::move(entries);
    if (!options.deleted.isEmpty()) {
        const QSet<qint64> gone(options.deleted.cbegin(), options.deleted.cend());
        save.changed.removeIf([&](const ClipboardEntry &e) { return gone.contains(e.id); });
        save.deleted.append(options.deleted);
    }
    if (!options.changed.isEmpty()) {
        QSet<qint64> back;
        for (const ClipboardEntry &e : options.changed)
            back.insert(e.id);
        save.deleted.removeIf([&](qint64 id) { return back.contains(id); });
        save.changed.append(std::move(options.changed));
    }
    save.purgeDeleted = save.purgeDeleted || options.purgeDeleted;
    if (options.resetNextId) {
        save.resetNextId = true;
        m_waitedLastId = 0;  // ids count from 1 again and name new entries
        if (m_historyBox)
            m_historyBox->resetNextId();  // ids taken from now on restart at 1
    }
    return m_pendingSaves.back();
}

QCoro::Task<void> PersistenceService::saveHistory(bool orderChanged, QList<ClipboardEntry> entries,
                                                  SaveOptions options)
{
    if (!m_historyBox) {
        setMemoryEntries(std::move(entries));
        co_return;
    }
    std::optional<QList<qint64>> order = std::exchange(options.order, std::nullopt);
    if (!orderChanged) {
        order.reset();
    } else if (!order) {
        QList<qint64> ids;
        ids.reserve(entries.size());
        for (const ClipboardEntry &e : std::as_const(entries))  // no copy of a shared list
            ids << e.id;
        order = std::move(ids);
    }
    const std::shared_ptr<PendingSave> save =
        gatherSave(std::move(order), std::move(entries), std::move(options));
    if (!m_saving)
        detach(writePendingSaves(), log(), QStringLiteral("Failed to save the history: "));
    SaveDone done{save};
    co_await done;
}

QCoro::Task<void> PersistenceService::writeSave(PendingSave *save)
{
    try {
        if (m_historyBox) {
            co_await m_historyBox->writeChanges(save->deleted, save->order, save->resetNextId,
                                                save->changed);
            // Deleted on purpose: in the clear, the dead frames would keep the text readable
            // for as long as the compaction rule waits. An encrypted box's dead frames are
            // ciphertext and wait for the rule.
            if (save->purgeDeleted && !save->deleted.isEmpty() && historyBoxIsPlain())
                co_await compactHistory();
        } else {
            setMemoryEntries(save->entries);  // a reset left memory mode meanwhile
        }
    } catch (...) {
        save->writeError = std::current_exception();
    }
}

void PersistenceService::settleSave(const std::shared_ptr<PendingSave> &save,
                                    std::exception_ptr failure)
{
    if (!failure) {
        save->finish(nullptr);
        return;
    }
    // Everything gathered behind a failed write was built on its list.
    const std::deque<std::shared_ptr<PendingSave>> behind = std::exchange(m_pendingSaves, {});
    save->finish(failure);
    for (const std::shared_ptr<PendingSave> &later : behind)
        later->finish(failure);
}

QCoro::Task<void> PersistenceService::writePendingSaves()
{
    m_saving = true;
    while (!m_pendingSaves.empty()) {
        // At most one save per interval: during a burst the changes of the pause join one
        // write. A save after a quiet spell goes at once.
        if (m_lastSaveStart.isValid() && m_lastSaveStart.elapsed() < saveInterval.count())
            co_await QCoro::sleepFor(saveInterval - std::chrono::milliseconds(m_lastSaveStart.elapsed()));
        m_lastSaveStart.start();
        std::shared_ptr<PendingSave> save = m_pendingSaves.front();
        m_pendingSaves.pop_front();
        auto writing = writeSave(save.get());
        co_await writing;
        settleSave(save, save->writeError);
    }
    m_saving = false;
    // The lists of a burst's saves (and of the callers they woke) are freed by now.
    HeapRelease::afterBurst();
}

QCoro::Task<qint64> PersistenceService::nextEntryId()
{
    if (m_historyBox)
        co_return co_await m_historyBox->takeNextId();
    m_memoryLastId += 1;
    co_return m_memoryLastId;
}

void PersistenceService::setMemoryEntries(QList<ClipboardEntry> entries)
{
    m_memoryLastId = entries.isEmpty() ? 0 : std::max(m_memoryLastId, highestId(entries));
    m_memoryEntries = std::move(entries);
}

QCoro::Task<void> PersistenceService::flushMemoryEntries()
{
    if (!m_historyBox || m_memoryEntries.isEmpty())
        co_return;
    const QList<ClipboardEntry> entries = m_memoryEntries;
    co_await m_historyBox->replaceAllEntries(entries);
    co_await m_historyBox->setNextId(highestId(entries));
    setMemoryEntries({});
}

QCoro::Task<void> PersistenceService::resetHistoryStore(bool encrypted)
{
    if (!m_storeDirectory || m_storeDirectory->isEmpty())
        m_storeDirectory = storeDirectoryIn(supportFolderPath());
    try {
        if (!m_engine || !m_keys)
            throw std::logic_error("no history store engine in this run");
        createFolder(*m_storeDirectory);
        if (!m_storeReady) {
            co_await m_engine->initInDocuments(*m_storeDirectory);
            m_storeReady = true;
        }
        registerHistoryAdapters(m_engine->types());
        for (const QString &name : {QStringLiteral("history_enc"), QStringLiteral("history_plain")}) {
            if (m_engine->isBoxOpen(name)) {
                const std::shared_ptr<quarn::Box> open = m_engine->getOpenBox(name);
                co_await open->close();
            }
            try {
                co_await m_engine->deleteBoxFiles(name);
            } catch (...) {
                // A box whose files cannot be deleted is replaced all the same.
            }
        }
        std::shared_ptr<quarn::Box> box = co_await openHistoryBox(
            *m_engine, *m_keys, encrypted, QStringLiteral("using unencrypted history box."));
        if (!box) {
            // The new box opens once the keyring gives the key; until then, memory.
            m_historyBox.reset();
            if (!m_waitsForKeyring)
                logWaitingForKeyring();
            m_waitsForKeyring = true;
            m_keys->requestUnlock();
            m_lastResetFailure.reset();
            co_return;
        }
        m_waitsForKeyring = false;
        m_historyBox = std::make_unique<HistoryBoxStore>(std::move(box));
        co_await flushMemoryEntries();
        m_lastResetFailure.reset();
    } catch (...) {
        m_lastResetFailure =
            QStringLiteral("Failed to reset Quarn history store: ") + currentExceptionText();
        log().warning(*m_lastResetFailure);
        m_historyBox.reset();
    }
}

bool PersistenceService::historyBoxIsPlain() const
{
    return m_historyBox && m_historyBox->box().name() == plainBoxName;
}

QCoro::Task<std::optional<QList<ClipboardEntry>>>
PersistenceService::openWaitingHistory(QList<ClipboardEntry> current)
{
    using Answer = std::optional<QList<ClipboardEntry>>;
    if (!m_waitsForKeyring || m_openingWaitingHistory || !m_engine || !m_keys || !m_storeReady)
        co_return Answer{};
    m_openingWaitingHistory = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_openingWaitingHistory};
    try {
        std::shared_ptr<quarn::Box> box = co_await openHistoryBox(
            *m_engine, *m_keys, true, QStringLiteral("keeping the history in memory."));
        if (!box)
            co_return Answer{};
        auto store = std::make_unique<HistoryBoxStore>(std::move(box));
        if (store->box().name() != encryptedBoxName) {
            // The keyring went away instead of opening: the history stays in memory, and
            // nothing of it is written unencrypted.
            co_await store->box().close();
            m_waitsForKeyring = false;
            co_return Answer{};
        }
        co_await moveFallbackEntries(*m_engine, *store);
        // This run's entries are the newest; each keeps its place under its id plus the box's
        // last id, so that an id handed out before the switch still names its entry.
        const qint64 first = co_await store->takeNextId();
        const qint64 offset = first - 1;
        const qint64 lastMemoryId = std::max(m_memoryLastId, highestId(current));
        for (ClipboardEntry &entry : current)
            entry.id += offset;
        const qsizetype count = current.size();
        QList<ClipboardEntry> all =
            co_await putBeforeBoxEntries(*store, std::move(current), offset + lastMemoryId, true);
        m_historyBox = std::move(store);
        m_waitedLastId = lastMemoryId;
        m_waitedIdOffset = offset;
        m_memoryEntries.clear();
        m_waitsForKeyring = false;
        log().info(QStringLiteral("The keyring gave the history key: the encrypted history box "
                                  "is open, with %1 of this run before its own")
                       .arg(count == 1 ? QStringLiteral("1 entry")
                                       : QStringLiteral("%1 entries").arg(count)));
        co_return Answer{std::move(all)};
    } catch (...) {
        log().warning(QStringLiteral("Failed to open the encrypted history box after the keyring "
                                     "answered, keeping the history in memory: ")
                      + currentExceptionText());
        co_return Answer{};
    }
}

qint64 PersistenceService::currentEntryId(qint64 id) const
{
    return id > 0 && id <= m_waitedLastId ? id + m_waitedIdOffset : id;
}

QCoro::Task<void> PersistenceService::compactHistory()
{
    if (!m_historyBox)
        co_return;
    try {
        co_await m_historyBox->compactBox();
    } catch (...) {
        log().warning(QStringLiteral("Failed to compact Quarn history box: ") + currentExceptionText());
    }
}

void PersistenceService::discardKeptCopies()
{
    if (!m_storeDirectory)
        return;
    QDir folder(*m_storeDirectory);
    const QStringList kept = folder.entryList(
        {quarn::keptCopyNameFilter(encryptedBoxName + QStringLiteral(".quarn")),
         quarn::keptCopyNameFilter(plainBoxName + QStringLiteral(".quarn"))},
        QDir::Files | QDir::Hidden);
    for (const QString &name : kept) {
        if (!folder.remove(name))
            log().warning(QStringLiteral("Failed to delete the kept copy ") + folder.filePath(name));
    }
}

QString imagesDirectoryPath()
{
    return QDir(supportFolderPath()).filePath(QStringLiteral("images"));
}

QCoro::Task<std::shared_ptr<quarn::Box>> openHistoryBox(quarn::Quarn &engine,
                                                        HistoryEncryptionKeyStore &keys,
                                                        bool encrypted, QString fallbackWording)
{
    if (encrypted) {
        HistoryEncryptionKeyResult result =
            co_await answerWithin(keys, keys.readKey(), keyringAnswerBound);
        if (result.status == HistoryEncryptionKeyStatus::locked)
            co_return std::shared_ptr<quarn::Box>{};
        if (result.status == HistoryEncryptionKeyStatus::missing
            || result.status == HistoryEncryptionKeyStatus::invalid) {
            // A box that the stored key no longer opens is not given up: its bytes are kept
            // for the key that wrote them before a new key starts a new box.
            bool kept = true;
            try {
                const std::optional<QString> copy = co_await keepAsideEncryptedBox(engine);
                if (copy)
                    log().warning(QStringLiteral("History key ") + toString(result.status)
                                  + QStringLiteral("; the encrypted history box was kept in \"")
                                  + *copy + QStringLiteral("\" before a new key is used."));
            } catch (...) {
                kept = false;
                log().warning(QStringLiteral("History key ") + toString(result.status)
                              + QStringLiteral(" and the encrypted history box could not be kept "
                                               "aside; leaving both as they are: ")
                              + currentExceptionText());
            }
            if (kept)
                result = co_await answerWithin(keys, keys.createKey(), keyringAnswerBound);
            // The collection a new key goes to is locked: the key is made once it is unlocked
            // (the box kept aside above was empty or is a copy already).
            if (result.status == HistoryEncryptionKeyStatus::locked)
                co_return std::shared_ptr<quarn::Box>{};
        }
        if (result.key) {
            const QByteArrayView keyBytes(reinterpret_cast<const char *>(result.key->data()),
                                          qsizetype(result.key->size()));
            auto cipher = std::make_shared<const quarn::AesCbcCipher>(keyBytes);
            co_return co_await engine.openBox(QStringLiteral("history_enc"), cipher);
        }
        log().warning(QStringLiteral("History encryption requested but key unavailable (")
                      + toString(result.status) + QStringLiteral("); ") + fallbackWording);
    }
    co_return co_await engine.openBox(QStringLiteral("history_plain"));
}

QCoro::Task<std::unique_ptr<PersistenceService>> initPersistence(quarn::Quarn &engine,
                                                                 HistoryEncryptionKeyStore &keys)
{
    // Steps that the program cannot run without: their failures end the start.
    std::shared_ptr<SettingsStore> settings = co_await openSettings(supportFolderPath());
    const QString imagesDirectory = imagesDirectoryPath();
    const bool encrypted =
        SettingsAccess(*settings).readOrDefault<&SettingsState::historyEncryption>();

    std::unique_ptr<HistoryBoxStore> historyBox;
    std::optional<QString> storeDirectory;
    bool storeReady = false;
    bool waitsForKeyring = false;
    std::optional<QString> storeFailure;
    try {
        storeDirectory = storeDirectoryIn(supportFolderPath());
        createFolder(*storeDirectory);
        co_await engine.initInDocuments(*storeDirectory);
        storeReady = true;
        registerHistoryAdapters(engine.types());
        std::shared_ptr<quarn::Box> box = co_await openHistoryBox(
            engine, keys, encrypted, QStringLiteral("falling back to unencrypted history box."));
        if (!box) {
            waitsForKeyring = true;
            logWaitingForKeyring();
            keys.requestUnlock();
        } else {
            historyBox = std::make_unique<HistoryBoxStore>(std::move(box));
            if (historyBox->box().name() == encryptedBoxName)
                co_await moveFallbackEntries(engine, *historyBox);
        }
    } catch (...) {
        storeFailure = currentExceptionText();
        log().warning(QStringLiteral(
                          "Quarn history store initialization failed, keeping in-memory history for now: ")
                      + *storeFailure);
        historyBox.reset();
    }
    auto service = std::make_unique<PersistenceService>(std::move(settings), imagesDirectory,
                                                        std::move(historyBox), storeDirectory,
                                                        storeReady, &engine, &keys, waitsForKeyring);
    if (storeFailure)
        service->setStoreFailure(*storeFailure);
    co_return service;
}

}  // namespace ostrel
