#pragma once

#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/clipboard_writer.h"
#include "core/history/add_entry.h"
#include "core/history/clear_history.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/support_folder.h"
#include "core/history/history_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/settings_store.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fake_secure_storage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel::test {

// A small image in BMP form, as the clipboard offers it.
inline QByteArray bmpBytes(QSize size = QSize(4, 3))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A screen that records its error messages; it can be taken down.
class FakeScreen : public ScreenContext {
public:
    bool isMounted() const override { return mounted; }
    void showErrorMessage(const QString &text) override { messages << text; }

    bool mounted = true;
    QStringList messages;
};

inline ClipboardEntry textEntry(qint64 id, QString text, qint64 hash = 0)
{
    return ClipboardEntry{.id = id, .text = std::move(text), .hash = hash ? hash : id * 1000,
                          .timestamp = QDateTime::currentDateTimeUtc()};
}

inline QList<qint64> idsOf(const QList<ClipboardEntry> &entries)
{
    QList<qint64> ids;
    for (const ClipboardEntry &e : entries)
        ids << e.id;
    return ids;
}

// A state container over a memory-mode persistence service, a settings store in a scratch
// folder, a fake clipboard and host, and a mounted root screen.
class HistoryFixture : public ::testing::Test {
protected:
    HistoryFixture()
    {
        container.supply(persistenceProvider, &persistence);
        container.supply(clipboardAccessProvider, &clipboard);
        container.supply(hostChannelProvider, &host);
        container.supply(rootContextProvider, &root);
    }

    HistoryNotifier &history() { return container.read(historyProvider); }
    SettingsNotifier &settings() { return container.read(settingsProvider); }
    // The services of the operations, over this fixture's container and fakes.
    AddEntryServices addServices(EntryAnnouncer *announcer = nullptr)
    {
        return {history(), settings(), persistence, announcer};
    }
    ClearHistoryServices clearServices() { return {history(), persistence, clipboard}; }
    WriteBackServices writeBack() { return {clipboard, host, settings(), persistence}; }
    QString imagesDirectory() const { return persistence.imagesDirectory(); }

    // Creates a file in the images folder and gives its name.
    QString makeImageFile(const QString &name)
    {
        QDir().mkpath(imagesDirectory());
        QFile file(QDir(imagesDirectory()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("img");
        return name;
    }
    bool imageExists(const QString &name) const
    {
        return QFile::exists(QDir(imagesDirectory()).filePath(name));
    }
    // Starts the history with these entries, newest first.
    void startWith(QList<ClipboardEntry> entries) { persistence.setMemoryEntries(std::move(entries)); }

    QTemporaryDir scratch;
    std::shared_ptr<SettingsStore> settingsStore{
        SettingsStore::open(scratch.filePath(QStringLiteral("settings.json")))};
    PersistenceService persistence{settingsStore, scratch.filePath(QStringLiteral("images")),
                                   nullptr, std::nullopt, false};
    FakeClipboard clipboard;
    FakeHostChannel host;
    FakeScreen root;
    Container container;  // last: destroyed first
};

// The history over a real encrypted box in a scratch support folder; start() begins a new run
// over the same folder (engine, key store, persistence service and container), as the next start
// of the program would. A test that counts or breaks the box's file calls gives its own layer.
class BoxHistoryFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSupportFolderOverride(folder.path());
        start();
    }
    void TearDown() override
    {
        closeRun();
        setSupportFolderOverride(std::nullopt);
    }
    virtual quarn::FileLayer &fileLayer() { return quarn::FileLayer::platform(); }

    void start()
    {
        closeRun();
        engine = std::make_unique<quarn::Quarn>(fileLayer(), debug);
        keys = std::make_unique<HistoryEncryptionKeyStore>(storage);
        persistence = runTask(initPersistence(*engine, *keys));
        ASSERT_NE(persistence->historyBox(), nullptr);
        container = std::make_unique<Container>();
        container->supply(persistenceProvider, persistence.get());
        container->supply(clipboardAccessProvider, &clipboard);
        container->supply(hostChannelProvider, &host);
        container->supply(rootContextProvider, &root);
    }
    void closeRun()
    {
        container.reset();
        if (persistence && persistence->historyBox())
            runTask(persistence->historyBox()->box().close());
        persistence.reset();
        keys.reset();
        engine.reset();
    }

    HistoryNotifier &history() { return container->read(historyProvider); }
    AddEntryServices addServices()
    {
        return {history(), container->read(settingsProvider), *persistence};
    }
    ClearHistoryServices clearServices() { return {history(), *persistence, clipboard}; }
    quarn::Box &box() { return persistence->historyBox()->box(); }

    QTemporaryDir folder;
    FakeSecureStorage storage;
    quarn::DebugService debug;
    FakeClipboard clipboard;
    FakeHostChannel host;
    FakeScreen root;
    std::unique_ptr<quarn::Quarn> engine;
    std::unique_ptr<HistoryEncryptionKeyStore> keys;
    std::unique_ptr<PersistenceService> persistence;
    std::unique_ptr<Container> container;
};

}  // namespace ostrel::test
