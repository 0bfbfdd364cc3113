// One keystroke in the search field over a history of 10,000 long texts: the recomputation of
// the FilteredHistory, warm and as the first keystroke after start, beside a plain substring
// scan over the same 4096-unit prefixes.
#include "core/history/filter_notifier.h"
#include "core/storage/history_box_store.h"
#include "core/history/history_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/history/search_filter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

constexpr int historySize = 10000;
constexpr int textLength = 6000;  // longer than the searched prefix

// Mixed-case words with one "Ticket-<n>" each, placed anywhere in the text (so about a third
// of them lie beyond the searched prefix). Cyrillic: the same of Cyrillic letters, with one
// "Заявка-<n>" each (texts outside Latin-1, kept and searched as UTF-16).
QList<ClipboardEntry> longTextHistory(bool cyrillic)
{
    QRandomGenerator random(7);
    const char16_t small = cyrillic ? u'а' : u'a';
    const char16_t capital = cyrillic ? u'А' : u'A';
    const QString ticket = cyrillic ? QStringLiteral("Заявка-") : QStringLiteral("Ticket-");
    QStringList words;
    for (int w = 0; w < 3000; ++w) {
        QString word;
        const int length = 3 + int(random.bounded(8));
        for (int c = 0; c < length; ++c)
            word += QChar(char16_t((c == 0 && random.bounded(3) == 0 ? capital : small)
                                   + random.bounded(26)));
        words << word;
    }
    QList<ClipboardEntry> history;
    history.reserve(historySize);
    for (int id = historySize; id >= 1; --id) {
        QString text;
        text.reserve(textLength + 16);
        const int ticketAt = int(random.bounded(textLength));
        while (text.size() < textLength) {
            if (text.size() >= ticketAt && !text.contains(ticket))
                text += ticket + QString::number(id) + QLatin1Char(' ');
            text += words[int(random.bounded(words.size()))] + QLatin1Char(' ');
        }
        history.append(ClipboardEntry{.id = id, .text = text, .hash = id,
                                      .timestamp = QDateTime::currentDateTimeUtc()});
    }
    return history;
}

const QList<ClipboardEntry> &sharedHistory()
{
    static const QList<ClipboardEntry> history = longTextHistory(false);
    return history;
}

const QList<ClipboardEntry> &sharedCyrillicHistory()
{
    static const QList<ClipboardEntry> history = longTextHistory(true);
    return history;
}

// The two states of the search text around one keystroke.
const QString queries[] = {QStringLiteral("ticket-4"), QStringLiteral("ticket-42")};

// What happens between the load and the user's first keystroke: background work finishes and
// its results reach the interface thread.
void settle()
{
    QThreadPool::globalInstance()->waitForDone();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Through the notifiers, as the search field drives them; the search-text cache is warm. The
// two queries alternate, so every other keystroke narrows the one before (a scan of its few
// results) and the others widen it (a full scan): the mean of the two kinds. Their own figures
// are BM_WarmKeystrokeFullScan and BM_WarmKeystrokeNarrowing.
void BM_FilteredHistoryKeystroke(benchmark::State &state)
{
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries(sharedHistory());
    HistoryNotifier history(persistence);
    FilterNotifier filter;
    FilteredHistoryNotifier filtered(history, filter);
    settle();
    filter.setSearchString(queries[1]);  // fills the cache
    settle();
    qsizetype visible = 0;
    int keystroke = 0;
    for (auto _ : state) {
        filter.setSearchString(queries[keystroke++ % 2]);
        visible += filtered.state().entries.size();
    }
    benchmark::DoNotOptimize(visible);
    state.counters["visible"] = double(filtered.state().entries.size());
}
BENCHMARK(BM_FilteredHistoryKeystroke)->Unit(benchmark::kMillisecond);

// Warm, each keystroke a full scan of the 10,000 texts: two queries neither of which holds
// the other. With state.range(0) over the Cyrillic texts.
void BM_WarmKeystrokeFullScan(benchmark::State &state)
{
    const bool cyrillic = state.range(0) != 0;
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries(cyrillic ? sharedCyrillicHistory() : sharedHistory());
    HistoryNotifier history(persistence);
    FilterNotifier filter;
    FilteredHistoryNotifier filtered(history, filter);
    settle();
    const QString apart[] = {cyrillic ? QStringLiteral("заявка-42") : QStringLiteral("ticket-42"),
                             cyrillic ? QStringLiteral("заявка-17") : QStringLiteral("ticket-17")};
    filter.setSearchString(apart[1]);
    qsizetype visible = 0;
    int keystroke = 0;
    for (auto _ : state) {
        filter.setSearchString(apart[keystroke++ % 2]);
        visible += filtered.state().entries.size();
    }
    benchmark::DoNotOptimize(visible);
    state.counters["visible"] = double(filtered.state().entries.size());
}
BENCHMARK(BM_WarmKeystrokeFullScan)
    ->ArgName("cyrillic")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Warm, the narrowing keystroke alone ("ticket-4" to "ticket-42"): a scan of the previous
// result.
void BM_WarmKeystrokeNarrowing(benchmark::State &state)
{
    PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
    persistence.setMemoryEntries(sharedHistory());
    HistoryNotifier history(persistence);
    FilterNotifier filter;
    FilteredHistoryNotifier filtered(history, filter);
    settle();
    qsizetype visible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        filter.setSearchString(queries[0]);
        state.ResumeTiming();
        filter.setSearchString(queries[1]);
        visible += filtered.state().entries.size();
    }
    benchmark::DoNotOptimize(visible);
}
BENCHMARK(BM_WarmKeystrokeNarrowing)->Unit(benchmark::kMillisecond);

// The first keystroke of a run: the notifiers are made over the loaded history as at start,
// the run settles (as it does while the user reaches for the search field), then one
// keystroke, timed on the interface thread. With state.range(0) the truly cold one: typed the
// moment the notifiers are made, while the search texts are still being made on the worker,
// and timed from their making until the filtered history holds the search's result (the
// search waits for the texts).
void BM_FirstKeystrokeAfterStart(benchmark::State &state)
{
    const bool cold = state.range(0) != 0;
    qsizetype visible = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
            persistence.setMemoryEntries(sharedHistory());
            auto history = std::make_unique<HistoryNotifier>(persistence);
            auto filter = std::make_unique<FilterNotifier>();
            if (cold)
                state.ResumeTiming();
            auto filtered = std::make_unique<FilteredHistoryNotifier>(*history, *filter);
            if (!cold) {
                settle();
                state.ResumeTiming();
            }
            filter->setSearchString(queries[1]);
            while (filtered->state().filter != filter->state())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            visible = filtered->state().entries.size();
            state.PauseTiming();
            filtered.reset();
            filter.reset();
            history.reset();
            settle();
        }
        state.ResumeTiming();
    }
    state.counters["visible"] = double(visible);
}
BENCHMARK(BM_FirstKeystrokeAfterStart)
    ->ArgName("cold")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// From the notifiers' creation over the loaded history until the run has settled: how long
// after the load the first keystroke is as quick as the one above.
void BM_SearchReadyAfterStart(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        PersistenceService persistence{nullptr, QString(), nullptr, std::nullopt, false};
        persistence.setMemoryEntries(sharedHistory());
        state.ResumeTiming();
        {
            HistoryNotifier history(persistence);
            FilterNotifier filter;
            FilteredHistoryNotifier filtered(history, filter);
            settle();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchReadyAfterStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same keystroke when no search text is cached yet (the first search of a run).
void BM_FilteredHistoryFirstKeystroke(benchmark::State &state)
{
    const QList<ClipboardEntry> &history = sharedHistory();
    const FilterState filter{.searchString = queries[1]};
    SearchTextCache cache;
    for (auto _ : state) {
        cache.clear();
        benchmark::DoNotOptimize(buildFilteredHistory(history, filter, cache).entries.size());
    }
}
BENCHMARK(BM_FilteredHistoryFirstKeystroke)->Unit(benchmark::kMillisecond);

// A peer, not a limit: QString::contains() over the lower-cased 4096-unit prefixes, held in a
// plain array. The cache's texts of ASCII are bytes and scanned as bytes, which is quicker than
// this; the keystroke's own scan is the figure to watch.
void BM_PlainPrefixScan(benchmark::State &state)
{
    std::vector<QString> prefixes;
    prefixes.reserve(historySize);
    for (const ClipboardEntry &entry : sharedHistory())
        prefixes.push_back(entry.text->left(searchPrefixLength).toLower());
    int keystroke = 0;
    for (auto _ : state) {
        const QString &query = queries[keystroke++ % 2];
        qsizetype found = 0;
        for (const QString &prefix : prefixes)
            found += prefix.contains(query);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainPrefixScan)->Unit(benchmark::kMillisecond);

}  // namespace
