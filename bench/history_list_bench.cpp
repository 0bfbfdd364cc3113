// The history list at 10,000 entries: one capture (a new entry on top, the oldest trimmed)
// applied through the id-keyed difference beside a full model reset, each with the real list
// shown in an offscreen window; and scrolling through 10,000 mixed entries, one frame per step.
// Prints the ratios after the run.
#include "ui/controllers/history_list_controller.h"
#include "ui/models/history_list_model.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

Q_IMPORT_QML_PLUGIN(OstrelPlugin)

namespace {

using namespace ostrel;

constexpr int listSize = 10000;

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Text, HTML, image and file entries in turn; the images are small files of a scratch folder.
QList<ClipboardEntry> mixedEntries(qint64 newestId, int count, const QString &imagesDir)
{
    QList<ClipboardEntry> list;
    list.reserve(count);
    for (qint64 id = newestId; id > newestId - count; --id) {
        ClipboardEntry e{.id = id, .hash = id, .appName = QStringLiteral("App %1").arg(id % 7),
                         .timestamp = QDateTime::currentDateTimeUtc().addSecs(-id * 60)};
        switch (id % 4) {
        case 0: e.text = QStringLiteral("Entry %1: some words that wrap over the card's lines ").arg(id).repeated(4); break;
        case 1:
            e.text = QStringLiteral("Formatted %1").arg(id);
            e.html = QStringLiteral("<b>Formatted</b> %1").arg(id);
            break;
        case 2: e.imageFile = QStringLiteral("img%1.png").arg(id % 16); break;
        default:
            for (int f = 0; f < 6; ++f)
                e.files.append({QStringLiteral("/home/u/file%1.%2").arg(f).arg(f % 2 ? "pdf" : "txt"), false});
        }
        list.append(std::move(e));
    }
    (void)imagesDir;
    return list;
}

QString imagesDirectory()
{
    static const QString dir = [] {
        const QString path = scratch().filePath(QStringLiteral("images"));
        QDir().mkpath(path);
        for (int i = 0; i < 16; ++i) {
            QImage image(640, 360, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 20, 160, 200));
            image.save(QDir(path).filePath(QStringLiteral("img%1.png").arg(i)));
        }
        return path;
    }();
    return dir;
}

// The real list in an offscreen window over an unattached list state.
struct ShownList {
    ShownList()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Ostrel
            Window {
                width: 420; height: 900; visible: true
                property alias listState: state
                property alias list: list
                HistoryListState { id: state }
                HistoryList {
                    id: list
                    anchors.fill: parent
                    listState: state
                    scope: AppScope { theme: Theme {} texts: Texts {} appInfo: AppInfo {} }
                }
            })", QUrl());
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window)
            qFatal("%s", qPrintable(component.errorString()));
        state = window->property("listState").value<HistoryListController *>();
        list = window->property("list").value<QQuickItem *>();
        state->model()->setImagesDirectory(imagesDirectory());
    }
    void frame()
    {
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->grabWindow());
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    HistoryListController *state = nullptr;
    QQuickItem *list = nullptr;
};

// One capture into a full history and back, alternately: through the difference (0) or a
// reset (1). Each step includes the frame that shows it.
void BM_ApplyCapture(benchmark::State &state)
{
    const bool reset = state.range(0) == 1;
    ShownList shown;
    const QList<ClipboardEntry> before = mixedEntries(listSize, listSize, imagesDirectory());
    const QList<ClipboardEntry> after = mixedEntries(listSize + 1, listSize, imagesDirectory());
    HistoryListModel &model = *shown.state->model();
    model.setListed(before);
    shown.frame();
    bool flip = false;
    for (auto _ : state) {
        const QList<ClipboardEntry> &next = (flip = !flip) ? after : before;
        if (reset)
            model.replaceAll(next);
        else
            model.setListed(next);
        shown.frame();
    }
}
BENCHMARK(BM_ApplyCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model side alone: the difference's cost at 10,000 rows, no view attached.
void BM_DiffOnly(benchmark::State &state)
{
    HistoryListModel model;
    const QList<ClipboardEntry> before = mixedEntries(listSize, listSize, QString());
    const QList<ClipboardEntry> after = mixedEntries(listSize + 1, listSize, QString());
    model.setListed(before);
    bool flip = false;
    for (auto _ : state)
        model.setListed((flip = !flip) ? after : before);
}
BENCHMARK(BM_DiffOnly)->Unit(benchmark::kMicrosecond);

// Scrolling 10,000 mixed entries: one step of 240 px and its frame per iteration, wrapping at
// the end. The counter shows how many cards exist at the end (virtualised: a screenful).
void BM_ScrollFrame(benchmark::State &state)
{
    ShownList shown;
    shown.state->model()->setListed(mixedEntries(listSize, listSize, imagesDirectory()));
    shown.frame();
    qreal y = 0;
    for (auto _ : state) {
        const qreal contentHeight = shown.list->property("contentHeight").toReal();
        y += 240;
        if (y > contentHeight - 900)
            y = 0;
        shown.list->setProperty("contentY", y);
        shown.frame();
    }
    int cards = 0;
    for (QQuickItem *child : shown.list->property("contentItem").value<QQuickItem *>()->childItems())
        cards += child->objectName() == QLatin1String("historyItem") ? 1 : 0;
    state.counters["cards"] = cards;
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime() /
                                          benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // seconds
};

void printRatio(const RatioReporter &r, const char *label, const std::string &a, const std::string &b)
{
    const auto x = r.times.find(a);
    const auto y = r.times.find(b);
    if (x != r.times.end() && y != r.times.end() && y->second > 0)
        std::printf("  %-44s %7.2fx\n", label, x->second / y->second);
}

void printFrameRate(const RatioReporter &r, const char *label, const std::string &name)
{
    const auto x = r.times.find(name);
    if (x != r.times.end() && x->second > 0)
        std::printf("  %-44s %7.1f frames/s (%.2f ms a frame)\n", label, 1.0 / x->second, x->second * 1e3);
}

}  // namespace

int main(int argc, char **argv)
{
    // Offscreen, software scene graph: the frames are rendered and read back on this thread.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (time / time):\n");
    printRatio(reporter, "capture by reset / capture by difference", "BM_ApplyCapture/1",
               "BM_ApplyCapture/0");
    printFrameRate(reporter, "scrolling 10,000 mixed entries",
                   "BM_ScrollFrame/iterations:400");
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
