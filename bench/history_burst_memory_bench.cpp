// A burst of 200 copies of 1 KiB, 20 ms apart, at depth 10,000, each in a fresh process
// (history_burst_child): the resident memory the burst adds, when its last copy is saved and
// 5 s later, and the interface thread's CPU time per copy. Runs alternate between the heap
// release on (as the program runs) and off (glibc's defaults), in the same binary.
#include "history_bench_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using namespace ostrel::bench;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_BurstMemoryFreshProcess(benchmark::State &state)
{
    const WrittenHistory history(true, false);
    if (!history.written) {
        state.SkipWithError("the history box did not open");
        return;
    }
    // Per mode (0: glibc's defaults, 1: the heap release), one run of each per iteration.
    std::vector<double> grown[2], settled[2], cpu[2], saved[2];
    for (auto _ : state) {
        for (const int released : {0, 1}) {
            QStringList arguments{history.folder.path()};
            if (!released)
                arguments << QStringLiteral("--keep-heap");
            QString error;
            std::map<QString, double> f =
                childFigures(QStringLiteral(OSTREL_HISTORY_BURST_CHILD), arguments, &error);
            if (f.empty() || f["entries"] != kibHistorySize) {
                state.SkipWithError(("the child failed: " + error).toStdString().c_str());
                return;
            }
            grown[released].push_back((f["rss_last"] - f["rss_before"]) / 1e6);
            settled[released].push_back((f["rss_settled"] - f["rss_before"]) / 1e6);
            cpu[released].push_back(f["gui_cpu_ns"] / f["copies"] / 1e6);
            saved[released].push_back(f["saved_ms"]);
        }
    }
    for (const int released : {0, 1}) {
        const std::string mode = released ? "released_" : "kept_";
        state.counters[mode + "grown_MB"] = median(grown[released]);
        state.counters[mode + "after_5s_MB"] = median(settled[released]);
        state.counters[mode + "gui_ms_per_copy"] = median(cpu[released]);
        state.counters[mode + "last_saved_ms"] = median(saved[released]);
    }
}
BENCHMARK(BM_BurstMemoryFreshProcess)->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace
