// The other process of the crash and two-process tests.
//   store_box_child write <folder> plain|encrypted [<n> [<torn> [<m>]]]
//     opens the history-shaped box and captures entries forever, printing one line for every
//     write that the box reported complete; with n, the process kills itself (SIGKILL) at its
//     nth write to any file of the box, letting the first <torn> bytes of that write through,
//     and with m also at its mth rename (a compaction's swap), whichever comes first;
//   store_box_child probe <folder> plain|encrypted
//     tries to open the box once and prints "OPENED <number of keys>" or "FAILED <error>".

#include "history_workload.h"

#include "store/box.h"
#include "store/debug_service.h"
#include "store/file_layer.h"
#include "store/quarn_engine.h"
#include "store/testing/file_layer_faults.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>

#include <cstdio>

using namespace quarn;
using namespace quarn::test;
using ostrel::test::runTask;

namespace {

// One line per write, out before the next write starts: the parent trusts exactly these.
void report(const char *what, qint64 n)
{
    std::printf("%s %lld\n", what, static_cast<long long>(n));
    std::fflush(stdout);
}

[[noreturn]] void captureForever(Box &box)
{
    // Go on behind the last capture whose schema value was written; a capture that was cut
    // before it is written again with the same content.
    const StoreValue schema = box.get(workload::kSchemaKey);
    qint64 n = schema.isNull() ? 1 : schema.intValue() - workload::schemaAfter(0) + 1;
    report("READY", n);
    for (;; ++n) {
        runTask(box.put(n, StoreValue::object(workload::entryOf(n))));
        report("E", n);
        if (n > workload::kKeptEntries) {
            runTask(box.deleteAll({n - workload::kKeptEntries}));
            report("D", n - workload::kKeptEntries);
        }
        runTask(box.put(workload::kOrderKey, workload::orderAfter(n)));
        report("O", n);
        runTask(box.put(workload::kSchemaKey, workload::schemaAfter(n)));
        report("S", n);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4 || argc > 7) {
        std::fprintf(stderr, "usage: store_box_child write|probe <folder> plain|encrypted "
                             "[<n> [<torn> [<m>]]]\n");
        return 2;
    }
    FaultyFileLayer files;
    if (argc > 4)
        files.killAt(FileOp::Write, QByteArray(argv[4]).toInt(), {},
                     argc > 5 ? QByteArray(argv[5]).toLongLong() : 0);
    if (argc > 6)
        files.killAt(FileOp::Rename, QByteArray(argv[6]).toInt());
    DebugService debug;
    Quarn engine(files, debug);
    engine.init(QString::fromLocal8Bit(argv[2]));
    engine.types().registerAdapter(std::make_shared<EntryAdapter>());
    engine.types().registerAdapter(std::make_shared<EntryFileAdapter>());
    const auto cipher = qstrcmp(argv[3], "encrypted") == 0 ? workload::testCipher() : nullptr;

    if (qstrcmp(argv[1], "write") == 0)
        captureForever(*runTask(engine.openBox("history", cipher)));
    try {
        auto box = runTask(engine.openBox("history", cipher));
        std::printf("OPENED %d\n", box->length());
        runTask(box->close());
    } catch (const std::exception &error) {
        std::printf("FAILED %s\n", error.what());
    }
    std::fflush(stdout);
    // Let the close of a failed open run before the engine goes.
    QCoreApplication::processEvents();
    return 0;
}
