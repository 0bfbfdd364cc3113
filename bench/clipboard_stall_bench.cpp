// The interface thread while a clipboard owner takes 10 s to answer (run under an X server:
// tests/with-display.sh). For QClipboard read on the interface thread (before) and the reader
// on its own thread (after): the longest time a 10 ms timer of the interface thread went
// without firing, and how long another program's copy made 1 s after the slow owner's took
// to be captured.
#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/qt_clipboard_access.h"
#include "core/ports/host_channel.h"
#include "desktop/platform/linux/x11_clipboard_access.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace ostrel;

class SilentHost : public HostChannel {
public:
    QCoro::Task<QVariant> invokeMethod(QString, QVariantMap) override { co_return QVariant(); }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_SlowOwnerStall(benchmark::State &state)
{
    const bool ownThread = state.range(0) == 1;
    for (auto _ : state) {
        std::unique_ptr<ClipboardAccess> access;
        if (ownThread)
            access = std::make_unique<X11ClipboardAccess>(QGuiApplication::clipboard(),
                                                          X11SelectionReader::Options{std::chrono::milliseconds(15000)});
        else
            access = std::make_unique<QtClipboardAccess>(QGuiApplication::clipboard());
        SilentHost host;
        ClipboardNotifier notifier(*access, host);
        QObject::connect(access.get(), &ClipboardAccess::changed, &notifier,
                         &ClipboardNotifier::onClipboardChanged);
        QElapsedTimer clock;
        clock.start();
        qint64 capturedAt = -1;
        qint64 copiedAt = -1;
        notifier.setEntryAdder([&](const ClipboardState &s, const std::optional<QString> &)
                                   -> QCoro::Task<std::optional<qint64>> {
            if (s.text == QStringLiteral("quick text") && capturedAt < 0)
                capturedAt = clock.elapsed();
            co_return std::optional<qint64>(1);
        });
        qint64 longestGap = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (sinceTick.isValid())
                longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.start();
        });
        ticker.start();

        QProcess slow;
        slow.start(QStringLiteral(OSTREL_SELECTION_OWNER),
                   {QStringLiteral("slow"), QStringLiteral("10000"), QStringLiteral("slow text")});
        slow.waitForReadyRead(10000);
        runFor(1000);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("copy")));
        file.open(QIODevice::WriteOnly);
        file.write("quick text");
        file.close();
        QProcess xclip;
        copiedAt = clock.elapsed();
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                              QStringLiteral("-quiet"), QStringLiteral("-i"), file.fileName()});
        QElapsedTimer waited;
        waited.start();
        while (capturedAt < 0 && waited.elapsed() < 30000)
            runFor(20);
        runFor(500);
        state.counters["copy_to_capture_ms"] = capturedAt < 0 ? -1.0 : double(capturedAt - copiedAt);
        state.counters["longest_stall_ms"] = double(longestGap);
        slow.kill();
        slow.waitForFinished();
        xclip.kill();
        xclip.waitForFinished();
    }
}
BENCHMARK(BM_SlowOwnerStall)->ArgName("own_thread")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
