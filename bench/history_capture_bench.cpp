// One new text on the clipboard until its entry is saved in the encrypted history box, with
// the history full at its depth: the read, the id, the trimmed entry's deletion, the schema
// version, the order of all ids and the new entry are written on every capture.
#include "core/ports/clipboard_access.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/history/history_notifier.h"
#include "core/ports/host_channel.h"
#include "core/storage/persistence_service.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "core/ports/secure_storage.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/support_folder.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

class MemorySecureStorage : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override
    {
        co_return m_items.contains(name) ? std::optional<QString>(m_items.value(name))
                                         : std::optional<QString>();
    }
    QCoro::Task<void> write(QString name, QString text) override
    {
        m_items.insert(name, text);
        co_return;
    }

private:
    QHash<QString, QString> m_items;
};

// One item of plain text, as another program leaves it.
class TextItem : public ClipboardItem {
public:
    bool offersFileUri() const override { return false; }
    std::optional<QString> readFileUri() override { return std::nullopt; }
    bool offersUrl() const override { return false; }
    std::optional<QString> readUrl() override { return std::nullopt; }
    bool offersImage(ImageFormat) const override { return false; }
    std::optional<QByteArray> readImage(ImageFormat) override { return std::nullopt; }
    bool offersPlainText() const override { return true; }
    bool offersHtml() const override { return false; }
};

class TextClipboard : public ClipboardAccess {
public:
    std::unique_ptr<ClipboardReader> reader() override
    {
        class Reader : public ClipboardReader {
        public:
            explicit Reader(QString text) : m_text(std::move(text)) {}
            std::vector<ClipboardItem *> items() override { return {&m_item}; }
            std::optional<QString> readPlainText() override { return m_text; }
            std::optional<QString> readHtml() override { return std::nullopt; }

        private:
            QString m_text;
            TextItem m_item;
        };
        return std::make_unique<Reader>(text);
    }
    void write(const QList<ClipboardWriteItem> &) override {}
    QString text;
};

class NamingHost : public HostChannel {
public:
    QCoro::Task<QVariant> invokeMethod(QString, QVariantMap) override
    {
        co_return QVariant(QStringLiteral("Editor"));
    }
};

class MountedRoot : public ScreenContext {
public:
    bool isMounted() const override { return true; }
    void showErrorMessage(const QString &) override {}
};

template <typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> result;
    QEventLoop loop;
    auto driver = [](QCoro::Task<T> t, std::optional<T> *out, QEventLoop *l) -> QCoro::Task<void> {
        *out = co_await t;
        l->quit();
    }(std::move(task), &result, &loop);
    if (!result)
        loop.exec();
    return std::move(*result);
}

void run(QCoro::Task<void> task)
{
    bool done = false;
    QEventLoop loop;
    auto driver = [](QCoro::Task<void> t, bool *d, QEventLoop *l) -> QCoro::Task<void> {
        co_await t;
        *d = true;
        l->quit();
    }(std::move(task), &done, &loop);
    if (!done)
        loop.exec();
}

void BM_CaptureToSaved(benchmark::State &state)
{
    const int depth = int(state.range(0));
    QTemporaryDir folder;
    setSupportFolderOverride(folder.path());
    quarn::DebugService debug;
    auto engine = std::make_unique<quarn::Quarn>(quarn::FileLayer::platform(), debug);
    MemorySecureStorage secrets;
    HistoryEncryptionKeyStore keys(secrets);
    std::unique_ptr<PersistenceService> persistence = run(initPersistence(*engine, keys));
    if (!persistence->historyBox()) {
        state.SkipWithError("the history box did not open");
        return;
    }

    // A full history written in one save, as a long run would have left it.
    QList<ClipboardEntry> full;
    full.reserve(depth);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int id = depth; id >= 1; --id)
        full.append(ClipboardEntry{.id = id,
                                   .text = QStringLiteral("Earlier clipboard text number %1").arg(id),
                                   .hash = id,
                                   .appName = QStringLiteral("Editor"),
                                   .timestamp = now});
    run(persistence->saveHistory(true, full, {.changed = full}));
    run(persistence->historyBox()->setNextId(depth));

    TextClipboard clipboard;
    NamingHost host;
    MountedRoot root;
    {
        Container container;
        container.supply(persistenceProvider, persistence.get());
        container.supply(clipboardAccessProvider, static_cast<ClipboardAccess *>(&clipboard));
        container.supply(hostChannelProvider, static_cast<HostChannel *>(&host));
        container.supply(rootContextProvider, static_cast<ScreenContext *>(&root));
        run(container.read(settingsProvider).set<&SettingsState::historyDepth>(depth));
        ClipboardNotifier &notifier = container.read(clipboardProvider);
        HistoryNotifier &history = container.read(historyProvider);

        int n = 0;
        for (auto _ : state) {
            clipboard.text = QStringLiteral("A new line of copied text, capture %1").arg(++n);
            run(notifier.dispatch(ReadClipboardAction{}));
        }
        if (history.state().size() != depth || !notifier.state().historyId)
            state.SkipWithError("the captures were not all added");
        state.counters["entries"] = double(history.state().size());
    }
    run(persistence->historyBox()->box().close());
    persistence.reset();
    engine.reset();
    setSupportFolderOverride(std::nullopt);
}
BENCHMARK(BM_CaptureToSaved)->Arg(10000)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
