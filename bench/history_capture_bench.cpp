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
#include <QThread>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

using namespace ostrel::bench;

// Captures one after another: each waits for the save throttle (saveInterval) since the last
// write, so the wall time is the throttle's, not the capture's. Beside it: this (the
// interface) thread's own CPU time per capture, and with state.range(1) a pause longer than
// the throttle before each capture (outside the timing), which gives a lone capture's latency.
void BM_CaptureToSaved(benchmark::State &state)
{
    const int depth = int(state.range(0));
    const bool paused = state.range(1) != 0;
    FullHistoryRun r(quarn::FileLayer::platform(), depth);
    if (!r.opened) {
        state.SkipWithError("the history box did not open");
        return;
    }
    ClipboardNotifier &notifier = r.container->read(clipboardProvider);
    HistoryNotifier &history = r.container->read(historyProvider);

    int n = 0;
    qint64 threadCpu = 0;
    for (auto _ : state) {
        if (paused) {
            state.PauseTiming();
            QThread::msleep(PersistenceService::saveInterval.count() + 10);
            state.ResumeTiming();
        }
        r.clipboard.text = QStringLiteral("A new line of copied text, capture %1").arg(++n);
        const qint64 before = cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
        run(notifier.dispatch(ReadClipboardAction{}));
        threadCpu += cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    if (history.state().size() != depth || !notifier.state().historyId)
        state.SkipWithError("the captures were not all added");
    state.counters["entries"] = double(history.state().size());
    state.counters["thread_cpu_ms"] = double(threadCpu) / 1e6 / double(std::max<qint64>(n, 1));
}
BENCHMARK(BM_CaptureToSaved)
    ->ArgNames({"depth", "pause"})
    ->Args({10000, 0})
    ->Args({200, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
