#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "core/storage/support_folder.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "tests/core/persistence_run.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_secure_storage.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::runTask;

const QString keyItem = QStringLiteral("history_encryption_key_v1");

ClipboardEntry textEntry(qint64 id, const QString &text)
{
    return ClipboardEntry{.id = id, .text = text, .hash = id * 7,
                          .timestamp = QDateTime::fromMSecsSinceEpoch(1700000000000 + id, Qt::UTC)};
}

// A support folder of its own, an engine of its own and a fake secure storage per test.
class PersistenceStoreTest : public ::testing::Test, protected test::PersistenceRun {
protected:
    PersistenceStoreTest() { setSupportFolderOverride(folder.path()); }
    ~PersistenceStoreTest() override { setSupportFolderOverride(std::nullopt); }

    void TearDown() override { closeRun(); }

    QString storePath(const QString &file) const
    {
        return QDir(folder.path()).filePath(QStringLiteral("quarn/") + file);
    }

    QByteArray fileBytes(const QString &file) const
    {
        QFile f(storePath(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    quarn::Box &box() { return service->historyBox()->box(); }

    test::LogCapture logs;
};

TEST_F(PersistenceStoreTest, FirstStartOpensAnEmptyEncryptedBoxAndWritesNothingIntoIt)
{
    PersistenceService &p = start();
    ASSERT_NE(p.historyBox(), nullptr);
    EXPECT_TRUE(p.storeReady());
    EXPECT_EQ(p.storeDirectory(), QDir(folder.path()).filePath("quarn"));
    EXPECT_EQ(p.imagesDirectory(), QDir(folder.path()).filePath("images"));
    EXPECT_EQ(box().name(), QStringLiteral("history_enc"));
    EXPECT_EQ(box().length(), 0);
    EXPECT_TRUE(QFileInfo::exists(storePath("history_enc.quarn")));
    EXPECT_EQ(fileBytes("history_enc.quarn").size(), 0);
    EXPECT_EQ(storage.item(keyItem).value_or(QString()).size(), 44);
    EXPECT_TRUE(p.loadHistory().isEmpty());
    EXPECT_TRUE(box().get(QStringLiteral("__order__")).isNull());
}

TEST_F(PersistenceStoreTest, EverySaveWritesTheSchemaVersionAndTheOrderWhenAsked)
{
    PersistenceService &p = start();
    runTask(p.saveHistory(false, {}));
    EXPECT_EQ(box().get(QStringLiteral("__schema_version__")).intValue(), 4);
    EXPECT_TRUE(box().get(QStringLiteral("__order__")).isNull());

    const QList<ClipboardEntry> history{textEntry(2, "two"), textEntry(1, "one")};
    runTask(p.saveHistory(true, history, {.changed = history}));
    EXPECT_EQ(p.loadHistory(), history);
    EXPECT_EQ(p.historyBox()->readOrder(), (QList<qint64>{2, 1}));
}

TEST_F(PersistenceStoreTest, IdsRestartAtOneAfterTheLastEntryIsDeleted)
{
    PersistenceService &p = start();
    EXPECT_EQ(runTask(p.nextEntryId()), 1);
    EXPECT_EQ(runTask(p.nextEntryId()), 2);
    runTask(p.saveHistory(true, {}, {.deleted = {1, 2}, .resetNextId = true}));
    EXPECT_EQ(runTask(p.nextEntryId()), 1);
}

TEST_F(PersistenceStoreTest, ANextIdHoldingTextCountsAsZero)
{
    PersistenceService &p = start();
    runTask(box().put(QStringLiteral("__next_id__"), quarn::StoreValue(QStringLiteral("seven"))));
    EXPECT_EQ(runTask(p.nextEntryId()), 1);
}

TEST_F(PersistenceStoreTest, AnOrderedIdWithoutAnEntryIsSkippedButKept)
{
    PersistenceService &p = start();
    const ClipboardEntry kept = textEntry(3, "kept");
    runTask(p.saveHistory(true, {kept}, {.changed = {kept}}));
    runTask(box().put(QStringLiteral("__order__"), quarn::StoreValue(QList<qint64>{9, 3})));
    EXPECT_EQ(p.loadHistory(), QList<ClipboardEntry>{kept});
    EXPECT_EQ(p.historyBox()->readOrder(), (QList<qint64>{9, 3}));
}

// An order that is not a list of ids does not stop the start: the history is rebuilt from
// every entry, newest id first, with one warning, and the next save writes a sound order.
TEST_F(PersistenceStoreTest, AnUnreadableOrderIsRebuiltFromTheEntries)
{
    const QList<std::pair<const char *, quarn::StoreValue>> unreadable = {
        {"a text among the ids",
         quarn::StoreValue(quarn::StoreList{quarn::StoreValue(qint64(1)),
                                            quarn::StoreValue(QStringLiteral("x"))})},
        {"a text", quarn::StoreValue(QStringLiteral("3,2,1"))},
        {"a real", quarn::StoreValue(2.5)},
    };
    for (const auto &[what, order] : unreadable) {
        SCOPED_TRACE(what);
        PersistenceService &p = start();
        const QList<ClipboardEntry> saved{textEntry(3, "c"), textEntry(2, "b"), textEntry(1, "a")};
        runTask(p.saveHistory(true, saved, {.changed = saved}));
        runTask(box().put(QStringLiteral("__order__"), order));
        start();
        logs.clear();
        const QList<ClipboardEntry> loaded = service->loadHistory();
        EXPECT_EQ(loaded, saved);
        const QList<LogRecord> &records = logs.records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].loggerName, QStringLiteral("PersistenceService"));
        EXPECT_EQ(records[0].level, LogLevel::Warning);
        // The first save writes the rebuilt order, even when it was given none.
        runTask(service->saveHistory(false, loaded));
        EXPECT_EQ(service->historyBox()->readOrder(), (QList<qint64>{3, 2, 1}));
        start();
        EXPECT_EQ(service->loadHistory(), saved);
        closeRun();
        QDir(storePath(QString())).removeRecursively();
    }
}

// Entries the order does not name: those stored behind the order with ids above all of its
// ids are captures whose order was never written and come back as the newest, within the
// depth; the others were removed and go with the first save.
TEST_F(PersistenceStoreTest, EntriesOutsideTheOrderComeBackOnlyWhenNewerThanIt)
{
    struct Case {
        const char *what;
        QList<qint64> ordered;       // saved with their order, newest first
        QList<qint64> behind;        // written after the order, not named by it
        QList<qint64> before;        // written before the order, not named by it
        qint64 depth;
        QList<qint64> history;       // what the next start shows
    };
    const QList<Case> cases = {
        {"a capture whose order was lost", {3, 2, 1}, {4}, {}, 200, {4, 3, 2, 1}},
        {"two, newest first", {2, 1}, {3, 5}, {}, 200, {5, 3, 2, 1}},
        {"below the order's ids", {5, 4}, {3}, {}, 200, {5, 4}},
        {"a deleted newest entry", {2, 1}, {}, {9}, 200, {2, 1}},
        {"trimmed to the depth", QList<qint64>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {11, 12}, {}, 10,
         {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},
        // A history longer than the depth (the depth was lowered) is not cut by a start.
        {"longer than the depth", QList<qint64>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {}, {}, 10,
         {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"longer than the depth, with a capture", QList<qint64>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         {13}, {}, 10, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PersistenceService &p = start();
        runTask(saveStored(p.settings(), QStringLiteral("history_depth"), c.depth));
        for (const qint64 id : c.before)
            runTask(box().put(id, quarn::StoreValue::object(textEntry(id, "before"))));
        QList<ClipboardEntry> saved;
        for (const qint64 id : c.ordered)
            saved << textEntry(id, QString::number(id));
        runTask(p.saveHistory(true, saved, {.changed = saved}));
        for (const qint64 id : c.behind)
            runTask(box().put(id, quarn::StoreValue::object(textEntry(id, "behind"))));

        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first start" : "after the first save");
            start();
            const QList<ClipboardEntry> loaded = service->loadHistory();
            QList<qint64> ids;
            for (const ClipboardEntry &e : loaded)
                ids << e.id;
            EXPECT_EQ(ids, c.history);
            // The first save keeps exactly what was shown (here: given no order), and so does
            // the start after it.
            runTask(service->saveHistory(false, loaded));
            QList<qint64> stored;
            for (const quarn::StoreKey &key : box().keys())
                if (key.isInt())
                    stored << key.intKey();
            std::sort(stored.begin(), stored.end(), std::greater<>());
            EXPECT_EQ(stored, c.history);
        }
        closeRun();
        QDir(storePath(QString())).removeRecursively();
    }
}

TEST_F(PersistenceStoreTest, ReplaceAllEntriesDeletesTheIdsOfTheStoredOrderNotAmongThem)
{
    PersistenceService &p = start();
    const QList<ClipboardEntry> before{textEntry(2, "b"), textEntry(1, "a")};
    runTask(p.saveHistory(true, before, {.changed = before}));

    runTask(p.historyBox()->replaceAllEntries({textEntry(7, "new")}));
    EXPECT_EQ(p.historyBox()->readOrder(), QList<qint64>{7});
    EXPECT_FALSE(box().containsKey(qint64(1)));
    EXPECT_FALSE(box().containsKey(qint64(2)));
    EXPECT_TRUE(box().containsKey(qint64(7)));
}

TEST_F(PersistenceStoreTest, TheHistorySurvivesARestartEncryptedAndUnreadableInTheFile)
{
    PersistenceService &p = start();
    QList<ClipboardEntry> history;
    for (qint64 id = 1; id <= 3; ++id)
        history.prepend(textEntry(id, QStringLiteral("secret number %1").arg(id)));
    runTask(p.saveHistory(true, history, {.changed = history}));
    runTask(p.historyBox()->setNextId(3));

    const QByteArray bytes = fileBytes("history_enc.quarn");
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("secret number"));
    EXPECT_FALSE(bytes.contains(QStringLiteral("secret number").toUtf8()));

    PersistenceService &again = start();
    EXPECT_EQ(again.loadHistory(), history);
    EXPECT_EQ(runTask(again.nextEntryId()), 4);
    EXPECT_TRUE(logs.messages(QStringLiteral("PersistenceService")).isEmpty());
}

TEST_F(PersistenceStoreTest, UnderAnotherKeyTheFirstFrameFailsItsChecksumAndTheBoxStartsOver)
{
    start();
    const QList<ClipboardEntry> history{textEntry(1, "lost under another key")};
    runTask(service->saveHistory(true, history, {.changed = history}));
    closeRun();
    storage.setItem(keyItem, QString::fromLatin1(QByteArray(32, '\x42').toBase64()));

    PersistenceService &again = start();
    EXPECT_TRUE(again.loadHistory().isEmpty());
    EXPECT_EQ(fileBytes("history_enc.quarn").size(), 0) << "the recovery cuts the file";
}

// A key item that is damaged or gone while an encrypted history exists must not cost that
// history: its bytes are kept beside the box, exactly, before a new key starts a new box.
TEST_F(PersistenceStoreTest, ALostOrDamagedKeyKeepsTheEncryptedBoxAsideBeforeANewKeyIsUsed)
{
    const struct {
        const char *name;
        QString item;
        const char *status;
    } cases[] = {
        {"junk", QStringLiteral("this is not base64!"), "invalid"},
        {"sixteen bytes", QString::fromLatin1(QByteArray(16, '\x07').toBase64()), "invalid"},
        {"empty", QString(), "missing"},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        closeRun();
        QDir(storePath(QString())).removeRecursively();
        start();
        const QList<ClipboardEntry> history{textEntry(2, QStringLiteral("kept %1").arg(++round)),
                                            textEntry(1, "older")};
        runTask(service->saveHistory(true, history, {.changed = history}));
        closeRun();
        const QByteArray before = fileBytes("history_enc.quarn");
        ASSERT_FALSE(before.isEmpty());
        const QString oldItem = storage.item(keyItem).value_or(QString());
        storage.setItem(keyItem, c.item);
        logs.clear();

        PersistenceService &again = start();
        EXPECT_TRUE(again.loadHistory().isEmpty());
        const QStringList copies =
            QDir(storePath(QString())).entryList({"history_enc.quarn.kept-*.bin"}, QDir::Files);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(fileBytes(copies[0]), before) << "the kept copy is not the box, byte for byte";
        const QString expected = QStringLiteral("History key HistoryEncryptionKeyStatus.")
                                 + QString::fromUtf8(c.status)
                                 + QStringLiteral("; the encrypted history box was kept in \"")
                                 + storePath(copies[0])
                                 + QStringLiteral("\" before a new key is used.");
        EXPECT_TRUE(logs.messages(QStringLiteral("PersistenceService")).contains(expected))
            << logs.lines().join('\n').toStdString();
        EXPECT_EQ(storage.item(keyItem).value_or(QString()).size(), 44);
        EXPECT_NE(storage.item(keyItem), oldItem);

        // Clearing the history takes the kept copies with it.
        again.discardKeptCopies();
        EXPECT_TRUE(QDir(storePath(QString()))
                        .entryList({"history_enc.quarn.kept-*.bin"}, QDir::Files)
                        .isEmpty());
    }
}

// A run without the keyring kept its captures in the plain box; the next run with the keyring
// moves them into the encrypted history (newest on top, under new ids) and leaves nothing in
// the clear.
TEST_F(PersistenceStoreTest, EntriesOfAFallbackPlainBoxMoveIntoTheEncryptedBox)
{
    start();
    const QList<ClipboardEntry> older{textEntry(1, "encrypted before")};
    runTask(service->saveHistory(true, older, {.changed = older}));
    runTask(service->historyBox()->setNextId(1));
    closeRun();

    storage.failReads(QStringLiteral("no secret service"));
    start();
    ASSERT_EQ(box().name(), QStringLiteral("history_plain"));
    const QList<ClipboardEntry> fallback{textEntry(2, "plain newest"), textEntry(1, "plain older")};
    runTask(service->saveHistory(true, fallback, {.changed = fallback}));
    closeRun();

    storage.heal();
    PersistenceService &p = start();
    ASSERT_EQ(box().name(), QStringLiteral("history_enc"));
    const QList<ClipboardEntry> loaded = p.loadHistory();
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded[0].text, QStringLiteral("plain newest"));
    EXPECT_EQ(loaded[1].text, QStringLiteral("plain older"));
    EXPECT_EQ(loaded[2], older[0]);
    EXPECT_EQ(loaded[0].id, 3);
    EXPECT_EQ(loaded[1].id, 2);
    EXPECT_EQ(loaded[0].timestamp, fallback[0].timestamp);
    EXPECT_EQ(runTask(p.nextEntryId()), 4);
    EXPECT_FALSE(QFileInfo::exists(storePath("history_plain.quarn")));

    // Nothing is moved twice.
    PersistenceService &next = start();
    EXPECT_EQ(next.loadHistory().size(), 3);
}

TEST_F(PersistenceStoreTest, WithoutSecureStorageTheHistoryGoesToThePlainBox)
{
    storage.failReads(QStringLiteral("no secret service"));
    PersistenceService &p = start();
    ASSERT_NE(p.historyBox(), nullptr);
    EXPECT_EQ(box().name(), QStringLiteral("history_plain"));
    EXPECT_TRUE(logs.messages(QStringLiteral("PersistenceService"))
                    .contains(QStringLiteral(
                        "History encryption requested but key unavailable "
                        "(HistoryEncryptionKeyStatus.storageUnavailable); falling back to "
                        "unencrypted history box.")));
}

// A keyring that is there but locked is not a lost key: the encrypted box stays as it is, no
// unencrypted one takes the run's copies, and once unlocked they go before the box's own.
TEST_F(PersistenceStoreTest, ALockedKeyringKeepsTheRunInMemoryUntilItIsUnlocked)
{
    start();
    const QList<ClipboardEntry> older{textEntry(2, "older two"), textEntry(1, "older one")};
    runTask(service->saveHistory(true, older, {.changed = older}));
    runTask(service->historyBox()->setNextId(2));
    closeRun();
    const QByteArray before = fileBytes("history_enc.quarn");
    const QStringList filesBefore = QDir(storePath("")).entryList(QDir::Files | QDir::Hidden);

    storage.lock();
    PersistenceService &p = start();
    EXPECT_EQ(p.historyBox(), nullptr);
    EXPECT_TRUE(p.waitsForKeyring());
    EXPECT_EQ(storage.unlockRequests(), 1);
    EXPECT_EQ(logs.messages(QStringLiteral("PersistenceService")),
              QStringList{QStringLiteral("The history waits for the keyring, which is locked or "
                                         "does not answer; this run's copies are kept in memory "
                                         "until it is unlocked")});
    EXPECT_TRUE(p.loadHistory().isEmpty());
    const qint64 id = runTask(p.nextEntryId());
    // The second copy of the run holds what an older entry holds: that one goes at the merge.
    ClipboardEntry again = textEntry(runTask(p.nextEntryId()), "older one again");
    again.hash = older[1].hash;
    const QList<ClipboardEntry> run{again, textEntry(id, "copied while locked")};
    runTask(p.saveHistory(true, run, {.changed = run}));

    // Still locked: nothing opens, nothing is written.
    EXPECT_EQ(runTask(p.openWaitingHistory(run)), std::nullopt);
    EXPECT_EQ(fileBytes("history_enc.quarn"), before);
    EXPECT_EQ(QDir(storePath("")).entryList(QDir::Files | QDir::Hidden), filesBefore);
    EXPECT_EQ(storage.writeCount(), 1) << "only the first start made a key";

    storage.unlock();
    const std::optional<QList<ClipboardEntry>> opened = runTask(p.openWaitingHistory(run));
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->size(), 3);
    EXPECT_EQ((*opened)[0].text, QStringLiteral("older one again"));
    EXPECT_EQ((*opened)[0].id, 4);
    EXPECT_EQ((*opened)[1].text, QStringLiteral("copied while locked"));
    EXPECT_EQ((*opened)[1].id, 3);
    EXPECT_EQ((*opened)[2], older[0]);
    EXPECT_FALSE(p.waitsForKeyring());
    ASSERT_NE(p.historyBox(), nullptr);
    EXPECT_EQ(box().name(), QStringLiteral("history_enc"));
    EXPECT_EQ(p.currentEntryId(id), 3);
    EXPECT_EQ(runTask(p.nextEntryId()), 5);
    EXPECT_EQ(p.currentEntryId(5), 5);
    EXPECT_FALSE(QFileInfo::exists(storePath("history_plain.quarn")));
    EXPECT_EQ(storage.writeCount(), 1) << "the stored key was used, not a new one";

    PersistenceService &next = start();
    EXPECT_EQ(next.loadHistory(), *opened);
}

// No key yet and the collection a new key goes to is locked: the key is made once unlocked.
TEST_F(PersistenceStoreTest, AKeyThatCannotBeMadeInALockedKeyringIsMadeOnceUnlocked)
{
    storage.lock();
    PersistenceService &p = start();
    EXPECT_TRUE(p.waitsForKeyring());
    EXPECT_FALSE(QFileInfo::exists(storePath("history_enc.quarn")));
    EXPECT_FALSE(QFileInfo::exists(storePath("history_plain.quarn")));
    EXPECT_EQ(storage.item(keyItem), std::nullopt);

    const QList<ClipboardEntry> run{textEntry(runTask(p.nextEntryId()), "first copy")};
    runTask(p.saveHistory(true, run, {.changed = run}));
    storage.unlock();
    const std::optional<QList<ClipboardEntry>> opened = runTask(p.openWaitingHistory(run));
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, run);
    EXPECT_EQ(storage.item(keyItem).value_or(QString()).size(), 44);
    EXPECT_EQ(box().name(), QStringLiteral("history_enc"));
    EXPECT_FALSE(QFileInfo::exists(storePath("history_plain.quarn")));
}

// A keyring that does not answer does not hold the start; its late answer opens nothing by
// itself, and the next ask opens the box.
TEST_F(PersistenceStoreTest, AKeyringThatDoesNotAnswerDoesNotHoldTheStart)
{
    start();
    closeRun();
    storage.holdReads();
    PersistenceService &p = start();
    EXPECT_TRUE(p.waitsForKeyring());
    EXPECT_EQ(p.historyBox(), nullptr);
    int askAgain = 0;
    keys->setUnlockListener([&askAgain] { ++askAgain; });
    storage.releaseReads();
    EXPECT_TRUE(p.waitsForKeyring());
    EXPECT_EQ(askAgain, 1) << "the late answer asks for another try";
    const std::optional<QList<ClipboardEntry>> opened = runTask(p.openWaitingHistory({}));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isEmpty());
    EXPECT_EQ(box().name(), QStringLiteral("history_enc"));
}

// A first start where the keyring asks the user before it stores the new key (the password of
// a keyring it makes first) does not hold the start either; a second ask while that question
// is open makes no second key, and the key once stored opens the encrypted box with the run.
TEST_F(PersistenceStoreTest, AKeyTheKeyringIsSlowToStoreDoesNotHoldTheStart)
{
    storage.holdWrites();
    PersistenceService &p = start();
    EXPECT_TRUE(p.waitsForKeyring());
    EXPECT_EQ(p.historyBox(), nullptr);
    int askAgain = 0;
    keys->setUnlockListener([&askAgain] { ++askAgain; });
    const QList<ClipboardEntry> run{textEntry(runTask(p.nextEntryId()), "copied while asked")};
    runTask(p.saveHistory(true, run, {.changed = run}));
    EXPECT_EQ(runTask(p.openWaitingHistory(run)), std::nullopt);
    EXPECT_EQ(storage.writeCount(), 1) << "one new key while the keyring still asks";

    storage.releaseWrites();
    EXPECT_EQ(askAgain, 1) << "the stored key asks for another try";
    const std::optional<QList<ClipboardEntry>> opened = runTask(p.openWaitingHistory(run));
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, run);
    EXPECT_EQ(box().name(), QStringLiteral("history_enc"));
    EXPECT_FALSE(QFileInfo::exists(storePath("history_plain.quarn")));
    EXPECT_EQ(storage.writeCount(), 1);
}

TEST_F(PersistenceStoreTest, EncryptionOffOpensThePlainBox)
{
    start();
    runTask(service->settings().setBool(QStringLiteral("history_encryption"), false));
    PersistenceService &p = start();
    EXPECT_EQ(box().name(), QStringLiteral("history_plain"));
    EXPECT_EQ(storage.writeCount(), 1) << "only the first start made a key";
    Q_UNUSED(p);
}

TEST_F(PersistenceStoreTest, AStoreThatCannotOpenKeepsTheHistoryInMemory)
{
    // A file where the store folder should be.
    QFile blocker(QDir(folder.path()).filePath("quarn"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PersistenceService &p = start();
    EXPECT_EQ(p.historyBox(), nullptr);
    ASSERT_TRUE(p.storeFailure());  // for the window's message bar
    EXPECT_FALSE(p.storeFailure()->isEmpty());
    const QStringList warnings = logs.messages(QStringLiteral("PersistenceService"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral(
        "Quarn history store initialization failed, keeping in-memory history for now: ")));

    // Memory mode: ids 1, 2, 3; then a failed reset stays in memory.
    QList<ClipboardEntry> history;
    for (int i = 0; i < 3; ++i) {
        const qint64 id = runTask(p.nextEntryId());
        history.prepend(textEntry(id, QString::number(id)));
        runTask(p.saveHistory(true, history));
    }
    EXPECT_EQ(history.first().id, 3);
    runTask(p.resetHistoryStore(true));
    EXPECT_EQ(p.historyBox(), nullptr);
    EXPECT_TRUE(logs.messages(QStringLiteral("PersistenceService")).last().startsWith(
        QStringLiteral("Failed to reset Quarn history store: ")));
    EXPECT_EQ(p.loadHistory(), history);

    // Once the folder can be made, a reset writes the memory history into the new box.
    QFile::remove(QDir(folder.path()).filePath("quarn"));
    runTask(p.resetHistoryStore(true));
    ASSERT_NE(p.historyBox(), nullptr);
    EXPECT_EQ(p.loadHistory(), history);
    EXPECT_TRUE(p.memoryEntries().isEmpty());
    EXPECT_EQ(p.historyBox()->box().get(QStringLiteral("__next_id__")).intValue(), 3);
    EXPECT_EQ(runTask(p.nextEntryId()), 4);
}

TEST_F(PersistenceStoreTest, AResetReplacesBothBoxesWithAnEmptyOne)
{
    PersistenceService &p = start();
    const QList<ClipboardEntry> history{textEntry(1, "gone after the switch")};
    runTask(p.saveHistory(true, history, {.changed = history}));
    runTask(p.resetHistoryStore(false));
    ASSERT_NE(p.historyBox(), nullptr);
    EXPECT_EQ(p.historyBox()->box().name(), QStringLiteral("history_plain"));
    EXPECT_TRUE(p.loadHistory().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storePath("history_enc.quarn")));
    EXPECT_TRUE(storage.item(keyItem).has_value()) << "the key is kept for a later switch back";
}

// The same history as written by an independent implementation, plain and encrypted.
TEST_F(PersistenceStoreTest, ReadsTheFixtureHistoriesInDisplayOrder)
{
    QFile expectedFile(QStringLiteral(OSTREL_FIXTURES "/expected.json"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(expectedFile.readAll()).object();
    QFile keyFile(QStringLiteral(OSTREL_FIXTURES "/history_enc.key.hex"));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray key = QByteArray::fromHex(keyFile.readAll().trimmed());

    for (const QString &name : {QStringLiteral("history_plain"), QStringLiteral("history_enc")}) {
        SCOPED_TRACE(name.toStdString());
        start();  // the settings exist from here on
        runTask(service->settings().setBool(QStringLiteral("history_encryption"),
                                            name == QStringLiteral("history_enc")));
        closeRun();
        // Only the fixture: a plain box left beside the encrypted one would move into it.
        QFile::remove(storePath("history_plain.quarn"));
        QFile::remove(storePath("history_enc.quarn"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(OSTREL_FIXTURES "/") + name + ".quarn",
                                storePath(name + ".quarn")));
        QFile::setPermissions(storePath(name + ".quarn"), QFile::ReadOwner | QFile::WriteOwner);
        storage.setItem(keyItem, QString::fromLatin1(key.toBase64()));
        start();
        ASSERT_EQ(box().name(), name);
        const QList<ClipboardEntry> history = service->loadHistory();
        const QJsonArray want = expected.value("history").toArray();
        ASSERT_EQ(history.size(), want.size());
        for (qsizetype i = 0; i < history.size(); ++i) {
            const QJsonObject w = want[i].toObject();
            EXPECT_EQ(history[i].id, w["id"].toInteger());
            EXPECT_EQ(history[i].text.value_or(QString()), w["text"].toString());
            EXPECT_EQ(history[i].hash, w["hash"].toInteger());
            EXPECT_EQ(history[i].appName, w["appName"].toString());
            EXPECT_EQ(history[i].isFavorite, w["isFavorite"].toBool());
            EXPECT_EQ(history[i].files.size(), w["files"].toArray().size());
            EXPECT_EQ(history[i].timestamp.toMSecsSinceEpoch(), w["timestamp"].toInteger());
        }
        EXPECT_EQ(runTask(service->nextEntryId()), expected["next_id"].toInteger() + 1);
    }
}

}  // namespace
}  // namespace ostrel
