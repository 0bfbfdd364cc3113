// One new text on the clipboard until its entry is saved in the encrypted history box, with
// the history full at its depth: the read, the id, the trimmed entry's deletion, the schema
// version, the order of all ids and the new entry are written on every capture.
#include "history_bench_fixture.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/history/history_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/state/providers.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/support_folder.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

using namespace ostrel::bench;

void BM_CaptureToSaved(benchmark::State &state)
{
    const int depth = int(state.range(0));
    QTemporaryDir folder;
    setSupportFolderOverride(folder.path());
    quarn::DebugService debug;
    auto engine = std::make_unique<quarn::Quarn>(quarn::FileLayer::platform(), debug);
    MemorySecrets secrets;
    HistoryEncryptionKeyStore keys(secrets);
    std::unique_ptr<PersistenceService> persistence = run(initPersistence(*engine, keys));
    if (!persistence->historyBox()) {
        state.SkipWithError("the history box did not open");
        return;
    }

    // A full history written in one save.
    const QList<ClipboardEntry> full = fullHistory(depth);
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
