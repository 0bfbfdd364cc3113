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
    FullHistoryRun r(quarn::FileLayer::platform(), depth);
    if (!r.opened) {
        state.SkipWithError("the history box did not open");
        return;
    }
    ClipboardNotifier &notifier = r.container->read(clipboardProvider);
    HistoryNotifier &history = r.container->read(historyProvider);

    int n = 0;
    for (auto _ : state) {
        r.clipboard.text = QStringLiteral("A new line of copied text, capture %1").arg(++n);
        run(notifier.dispatch(ReadClipboardAction{}));
    }
    if (history.state().size() != depth || !notifier.state().historyId)
        state.SkipWithError("the captures were not all added");
    state.counters["entries"] = double(history.state().size());
}
BENCHMARK(BM_CaptureToSaved)->Arg(10000)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
