// A burst of distinct copies, one every 5 ms, with the history at depth 10,000: how long each
// copy takes from the clipboard change until its entry is saved in the encrypted box, and how
// many writes the box file takes for the whole burst.
#include "history_bench_fixture.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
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

#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

namespace {

using namespace ostrel;

using namespace ostrel::bench;

void BM_BurstCaptureToSaved(benchmark::State &state)
{
    constexpr int depth = 10000;
    const int copies = int(state.range(0));
    for (auto _ : state) {
        quarn::FaultyFileLayer files;  // no faults: it counts the writes
        FullHistoryRun r(files, depth);
        if (!r.opened) {
            state.SkipWithError("the history box did not open");
            return;
        }
        {
            ClipboardNotifier &notifier = r.container->read(clipboardProvider);
            QObject::connect(&r.clipboard, &ClipboardAccess::changed, &notifier,
                             &ClipboardNotifier::onClipboardChanged);
            HistoryNotifier &history = r.container->read(historyProvider);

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
                    const auto it = copiedAt.find(e.text->toString());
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
                r.clipboard.copy(text);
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
    }
}
BENCHMARK(BM_BurstCaptureToSaved)->Arg(200)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
