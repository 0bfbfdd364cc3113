// The child of the burst memory benchmark: one fresh process that opens the history of the
// support folder given on its command line (10,000 entries of 1 KiB), with the filtered history
// and the source apps that the window follows, lets the start settle, then takes a burst of
// copies of 1 KiB each, 20 ms apart, and prints on one line:
//   copies=<n> entries=<n> rss_before=<bytes> rss_last=<bytes> rss_settled=<bytes>
//   gui_cpu_ns=<n> saved_ms=<n>
// rss_last is the resident memory when the last copy's save is written, rss_settled 5 s later;
// gui_cpu_ns the CPU time of this (the interface) thread over the burst, saved_ms the time from
// the last copy until its save was written.
// "--seed-plain <support folder>" only writes such a history, unencrypted, for the program;
// "--seed-encrypted <support folder>" writes it encrypted, its key in the user's secure storage
// (the keyring of the session), where the program finds it; after the folder, "--edge-trigger-off" with the edge trigger off as well, "--cyrillic" of
// Cyrillic words (texts outside Latin-1), "--empty" with the same settings and no entries.
// "--keep-heap" leaves the heap as glibc's defaults would (no return of freed memory after a
// burst), for a side-by-side run of the same binary.
// "--memory" takes no burst: once the start has settled it prints
//   entries=<n> rss=<bytes> heap=<bytes>
// the resident memory and what the C library's allocator has handed out and not had back (all
// its heaps), for the memory that the entries take.
#include "history_bench_fixture.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/filter_notifier.h"
#include "core/history/history_notifier.h"
#include "core/support/heap_release.h"
#include "desktop/platform/secure_storage_factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Writes a history of 10,000 entries of 1 KiB into the support folder: plain, with encryption
// off, which the program then opens without a key; or encrypted, its key in the user's secure
// storage, as the program's own first start leaves it.
struct SeedOptions {
    bool encrypted = false;
    bool edgeTriggerOff = false;
    bool cyrillic = false;
    bool empty = false;
};

int seedPlain(const QString &folder, SeedOptions options)
{
    using namespace ostrel;
    setSupportFolderOverride(folder);
    bench::MemorySecrets memory;
    const std::unique_ptr<SecureStorage> platform = options.encrypted ? createSecureStorage() : nullptr;
    HistoryEncryptionKeyStore keys(platform ? *platform : static_cast<SecureStorage &>(memory));
    quarn::DebugService debug;
    quarn::Quarn engine(quarn::FileLayer::platform(), debug);
    std::unique_ptr<PersistenceService> persistence = bench::run(initPersistence(engine, keys));
    bench::run(saveStored(persistence->settings(), QStringLiteral("history_encryption"), options.encrypted));
    bench::run(saveStored(persistence->settings(), QStringLiteral("history_depth"), qint64(10000)));
    if (options.edgeTriggerOff)
        bench::run(saveStored(persistence->settings(), QStringLiteral("edge_trigger"), false));
    bench::run(persistence->resetHistoryStore(options.encrypted));
    if (!persistence->historyBox())
        return 1;
    if (!options.empty) {
        const QList<ClipboardEntry> full = bench::kibHistory(options.cyrillic);
        bench::run(persistence->saveHistory(true, full, {.changed = full}));
        bench::run(persistence->historyBox()->setNextId(bench::kibHistorySize));
    }
    bench::run(persistence->historyBox()->box().close());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && (std::strcmp(argv[1], "--seed-plain") == 0 || std::strcmp(argv[1], "--seed-encrypted") == 0)) {
        QCoreApplication app(argc, argv);
        SeedOptions options;
        options.encrypted = std::strcmp(argv[1], "--seed-encrypted") == 0;
        for (int i = 3; i < argc; ++i) {
            if (std::strcmp(argv[i], "--edge-trigger-off") == 0) {
                options.edgeTriggerOff = true;
            } else if (std::strcmp(argv[i], "--cyrillic") == 0) {
                options.cyrillic = true;
            } else if (std::strcmp(argv[i], "--empty") == 0) {
                options.empty = true;
            } else {
                std::fprintf(stderr, "unknown seeding option %s\n", argv[i]);
                return 2;
            }
        }
        return seedPlain(QString::fromLocal8Bit(argv[2]), options);
    }
    const bool keepHeap = argc == 3 && std::strcmp(argv[2], "--keep-heap") == 0;
    const bool memoryOnly = argc == 3 && std::strcmp(argv[2], "--memory") == 0;
    if (!keepHeap)
        ostrel::configureHeap();
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_burst_child <support folder> [--keep-heap]\n");
        return 2;
    }
    using namespace ostrel;
    HeapRelease::setEnabled(!keepHeap);
    constexpr int copies = 200;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    setSupportFolderOverride(folder);
    bench::FolderSecrets secrets(folder + QStringLiteral("/bench-secrets"));
    HistoryEncryptionKeyStore keys(secrets);
    quarn::DebugService debug;
    quarn::Quarn engine(quarn::FileLayer::platform(), debug);
    std::unique_ptr<PersistenceService> persistence = bench::run(initPersistence(engine, keys));
    if (!persistence->historyBox()) {
        std::fprintf(stderr, "the history box did not open\n");
        return 1;
    }
    bench::TextClipboard clipboard;
    bench::NamingHost host;
    bench::MountedRoot root;
    Container container;
    container.supply(persistenceProvider, persistence.get());
    container.supply(clipboardAccessProvider, static_cast<ClipboardAccess *>(&clipboard));
    container.supply(hostChannelProvider, static_cast<HostChannel *>(&host));
    container.supply(rootContextProvider, static_cast<ScreenContext *>(&root));
    bench::run(container.read(settingsProvider).set<&SettingsState::historyDepth>(10000));
    ClipboardNotifier &notifier = container.read(clipboardProvider);
    QObject::connect(&clipboard, &ClipboardAccess::changed, &notifier,
                     &ClipboardNotifier::onClipboardChanged);
    HistoryNotifier &history = container.read(historyProvider);
    container.read(filteredHistoryProvider);
    container.read(sourceAppsProvider);
    // The start's background work (the search texts) ends, and what it freed is given back.
    waitFor(3000);
    HeapRelease::releaseNow();
    const qint64 rssBefore = bench::residentBytes();
    if (memoryOnly) {
        const struct mallinfo2 heap = mallinfo2();
        std::printf("entries=%lld rss=%lld heap=%lld\n", (long long)history.state().size(),
                    (long long)rssBefore, (long long)(heap.uordblks + heap.hblkhd));
        std::fflush(stdout);
        _exit(0);
    }

    const QString filler = QString(1000, QLatin1Char('x'));
    const QString last = QStringLiteral("Burst copy %1 ").arg(copies) + filler;
    const qint64 cpuBefore = bench::cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID);
    int n = 0;
    QElapsedTimer sinceLast;
    QTimer copier;
    copier.setInterval(20);
    QObject::connect(&copier, &QTimer::timeout, [&] {
        clipboard.copy(QStringLiteral("Burst copy %1 ").arg(++n) + filler);
        if (n == copies) {
            copier.stop();
            sinceLast.start();
        }
    });
    QEventLoop loop;
    QObject::connect(&history, &NotifierBase::stateChanged, [&] {
        if (n == copies && !history.state().isEmpty() && history.state().first().text == last)
            loop.quit();
    });
    copier.start();
    loop.exec();
    const qint64 savedMs = sinceLast.elapsed();
    const qint64 cpu = bench::cpuNanoseconds(CLOCK_THREAD_CPUTIME_ID) - cpuBefore;
    const qint64 rssLast = bench::residentBytes();
    waitFor(5000);
    const qint64 rssSettled = bench::residentBytes();
    std::printf("copies=%d entries=%lld rss_before=%lld rss_last=%lld rss_settled=%lld "
                "gui_cpu_ns=%lld saved_ms=%lld\n",
                copies, (long long)history.state().size(), (long long)rssBefore,
                (long long)rssLast, (long long)rssSettled, (long long)cpu, (long long)savedMs);
    std::fflush(stdout);
    _exit(0);
}
