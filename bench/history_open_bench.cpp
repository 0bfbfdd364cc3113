// The program's history open in a fresh process: a child (history_open_child) opens a support
// folder holding 10,000 entries of 1 KiB in the history box, encrypted or plain, Latin or
// Cyrillic, and reports the open and load time and what the loaded history costs in memory. A
// new process per iteration pays the fresh heap that a loop inside one process hides.
#include "history_bench_fixture.h"


#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace ostrel;
using namespace ostrel::bench;

constexpr int historySize = kibHistorySize;

// The figures of the child's one line, by name.
std::map<QString, double> childRun(const QString &folder, QString *error)
{
    // The child built beside this binary, unless OSTREL_HISTORY_OPEN_CHILD names another (a
    // copy of an earlier build, measured side by side).
    QString program = qEnvironmentVariable("OSTREL_HISTORY_OPEN_CHILD");
    if (program.isEmpty())
        program = QStringLiteral(OSTREL_HISTORY_OPEN_CHILD);
    return childFigures(program, {folder}, error);
}

void BM_HistoryOpenFreshProcess(benchmark::State &state)
{
    const WrittenHistory history(state.range(0) != 0, state.range(1) != 0);
    if (!history.written) {
        state.SkipWithError("the history box did not open");
        return;
    }
    std::map<QString, double> last;
    std::vector<double> cpu;
    std::vector<double> box;
    for (auto _ : state) {
        QString error;
        last = childRun(history.folder.path(), &error);
        if (last.empty() || last["entries"] != historySize) {
            state.SkipWithError(("the child failed: " + error).toStdString().c_str());
            return;
        }
        state.SetIterationTime(last["open_ns"] / 1e9);
        cpu.push_back(last["cpu_ns"]);
        box.push_back(last["box_ns"]);
    }
    // The CPU time tells more than the wall time on a shared machine: the median child's.
    std::sort(cpu.begin(), cpu.end());
    state.counters["cpu_ms"] = cpu[cpu.size() / 2] / 1e6;
    // Of the wall time, the median child's until the box was open (the rest is the history
    // list made from its values).
    std::sort(box.begin(), box.end());
    state.counters["box_open_ms"] = box[box.size() / 2] / 1e6;
    // Of the last child; each child is a fresh process, so they hardly differ.
    state.counters["entries"] = last["entries"];
    state.counters["rss_per_entry"] = (last["rss_after"] - last["rss_before"]) / historySize;
    state.counters["heap_per_entry"] = (last["heap_after"] - last["heap_before"]) / historySize;
    // Of which the store's values of the open box, and the history list beside them.
    state.counters["box_heap_per_entry"] = (last["heap_box"] - last["heap_before"]) / historySize;
    // With the search texts of the first search.
    state.counters["searched_heap_per_entry"] =
        (last["heap_searched"] - last["heap_before"]) / historySize;
}
BENCHMARK(BM_HistoryOpenFreshProcess)
    ->ArgNames({"encrypted", "cyrillic"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
