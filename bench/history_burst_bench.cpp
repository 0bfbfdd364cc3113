// A burst of distinct copies, one every 5 ms, with the history at depth 10,000: how long each
// copy takes from the clipboard change until its entry is saved in the encrypted box, and how
// many writes the box file takes for the whole burst.
#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
#include "core/ports/clipboard_access.h"
#include "core/ports/host_channel.h"
#include "core/ports/screen_context.h"
#include "core/ports/secure_storage.h"
#include "core/settings/settings_notifier.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/support_folder.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/testing/file_layer_faults.h"
#include "store/quarn_engine.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

namespace {

using namespace ostrel;

class MemorySecrets : public SecureStorage {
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
    void copy(QString next)
    {
        text = std::move(next);
        emit changed();
    }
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

void BM_BurstCaptureToSaved(benchmark::State &state)
{
    constexpr int depth = 10000;
    const int copies = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir folder;
        setSupportFolderOverride(folder.path());
        quarn::DebugService debug;
        quarn::FaultyFileLayer files;  // no faults: it counts the writes
        auto engine = std::make_unique<quarn::Quarn>(files, debug);
        MemorySecrets secrets;
        HistoryEncryptionKeyStore keys(secrets);
        std::unique_ptr<PersistenceService> persistence = run(initPersistence(*engine, keys));
        if (!persistence->historyBox()) {
            state.SkipWithError("the history box did not open");
            return;
        }
        QList<ClipboardEntry> full;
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
            QObject::connect(&clipboard, &ClipboardAccess::changed, &notifier,
                             &ClipboardNotifier::onClipboardChanged);
            HistoryNotifier &history = container.read(historyProvider);

            // The moment of each copy, and the moment the list holding it was saved (the
            // history's state changes only after its save has been written).
            QElapsedTimer clock;
            clock.start();
            QHash<QString, qint64> copiedAt;
            QList<qint64> latencies;
            QObject::connect(&history, &NotifierBase::stateChanged, [&] {
                for (const ClipboardEntry &e : history.state().mid(0, copies)) {
                    if (!e.text)
                        continue;
                    const auto it = copiedAt.find(*e.text);
                    if (it != copiedAt.end()) {
                        latencies << clock.elapsed() - *it;
                        copiedAt.erase(it);
                    }
                }
            });
            const int writesBefore = files.calls(quarn::FileOp::Write);
            const QString last = QStringLiteral("Burst copy %1").arg(copies);
            int n = 0;
            QTimer copier;
            copier.setInterval(5);
            QObject::connect(&copier, &QTimer::timeout, [&] {
                const QString text = QStringLiteral("Burst copy %1").arg(++n);
                copiedAt.insert(text, clock.elapsed());
                clipboard.copy(text);
                if (n == copies)
                    copier.stop();
            });
            copier.start();
            QEventLoop loop;
            QTimer check;
            check.setInterval(20);
            QObject::connect(&check, &QTimer::timeout, [&] {
                if (n == copies && !history.state().isEmpty() && history.state().first().text == last)
                    loop.quit();
            });
            check.start();
            loop.exec();
            const qint64 burstMs = clock.elapsed();
            const int writes = files.calls(quarn::FileOp::Write) - writesBefore;

            std::sort(latencies.begin(), latencies.end());
            const double mean =
                latencies.isEmpty() ? 0 : double(std::accumulate(latencies.begin(), latencies.end(), qint64(0))) / latencies.size();
            state.counters["saved"] = double(latencies.size());
            state.counters["mean_ms"] = mean;
            state.counters["p50_ms"] = latencies.isEmpty() ? 0 : double(latencies[latencies.size() / 2]);
            state.counters["max_ms"] = latencies.isEmpty() ? 0 : double(latencies.last());
            state.counters["burst_ms"] = double(burstMs);
            state.counters["box_writes"] = double(writes);
        }
        run(persistence->historyBox()->box().close());
        persistence.reset();
        engine.reset();
        setSupportFolderOverride(std::nullopt);
    }
}
BENCHMARK(BM_BurstCaptureToSaved)->Arg(200)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
