// The child of the history open benchmark: one fresh process that opens the history of the
// support folder given on its command line, the way the program's start does (the persistence
// service, then the history notifier's load), and prints what it cost on one line:
//   open_ns=<n> box_ns=<n> cpu_ns=<n> entries=<n> rss_before=<bytes> rss_after=<bytes>
//   heap_before=<bytes> heap_box=<bytes> heap_after=<bytes> heap_searched=<bytes>
// open_ns is the wall time, box_ns the part of it until the persistence service has the box
// open, cpu_ns the CPU time of all the process's threads (the store's I/O thread included). The heap figures are malloc's bytes in use: before, once the box is open
// (the store's values), once the history list is loaded, and after the first search has run
// (with its search texts); the resident ones are the process's, after the load.
#include "history_bench_fixture.h"

#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

qint64 heapBytes()
{
    return qint64(mallinfo2().uordblks);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: history_open_child <support folder>\n");
        return 2;
    }
    using namespace ostrel;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    setSupportFolderOverride(folder);
    bench::FolderSecrets secrets(folder + QStringLiteral("/bench-secrets"));
    HistoryEncryptionKeyStore keys(secrets);
    quarn::DebugService debug;
    quarn::Quarn engine(quarn::FileLayer::platform(), debug);

    const qint64 rssBefore = ostrel::bench::residentBytes();
    const qint64 heapBefore = heapBytes();
    const qint64 cpuBefore = ostrel::bench::cpuNanoseconds();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<PersistenceService> persistence = bench::run(initPersistence(engine, keys));
    if (!persistence->historyBox()) {
        std::fprintf(stderr, "the history box did not open\n");
        return 1;
    }
    const qint64 boxElapsed = timer.nsecsElapsed();
    const qint64 heapBox = heapBytes();
    HistoryNotifier history(*persistence);
    const qint64 elapsed = timer.nsecsElapsed();
    const qint64 cpu = ostrel::bench::cpuNanoseconds() - cpuBefore;
    const qint64 rssAfter = ostrel::bench::residentBytes();
    const qint64 heapAfter = heapBytes();
    FilterNotifier filter;
    const FilteredHistoryNotifier filtered(history, filter);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    filter.setSearchString(QStringLiteral("x"));
    const qint64 heapSearched = heapBytes();
    std::printf("open_ns=%lld box_ns=%lld cpu_ns=%lld entries=%lld rss_before=%lld "
                "rss_after=%lld heap_before=%lld heap_box=%lld heap_after=%lld "
                "heap_searched=%lld\n",
                (long long)elapsed, (long long)boxElapsed, (long long)cpu, (long long)history.state().size(),
                (long long)rssBefore, (long long)rssAfter, (long long)heapBefore,
                (long long)heapBox, (long long)heapAfter, (long long)heapSearched);
    std::fflush(stdout);
    // Like the program, nothing is closed on the way out.
    _exit(0);
}
