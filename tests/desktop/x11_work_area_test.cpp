#include "core/records/settings_state.h"
#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "desktop/docking/tray_helper.h"
#include "desktop/docking/window_placement_helper.h"
#include "desktop/docking/window_watcher.h"
#include "desktop/platform/linux/edge_monitor.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop/platform/linux/x11_work_areas.h"
#include "desktop/window/qt_display_list.h"
#include "desktop/window/qt_window_manager.h"
#include "desktop_test_peers.h"
#include "tests/support/coro_test.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

// Two RandR monitors side by side on the test's X server, the primary one on the left. Its
// width divides by neither 1.25 nor 1.5, so that rounding shows at those scales.
constexpr int primaryWidth = 1001;
constexpr int screenHeight = 1080;
// A panel height that 1.25 does not divide either.
constexpr int panelHeight = 27;

bool splitIntoTwoMonitors()
{
    static bool split = false;  // the server keeps them for the rest of the run
    if (split)
        return QGuiApplication::screens().size() == 2;
    const QString height = QString::number(screenHeight);
    split =
        runTool(QStringLiteral("xrandr"),
                {QStringLiteral("--setmonitor"), QStringLiteral("*primary"),
                 QStringLiteral("%1/265x%2/286+0+0").arg(primaryWidth).arg(height),
                 QStringLiteral("screen")})
                .exitCode == 0 &&
        runTool(QStringLiteral("xrandr"),
                {QStringLiteral("--setmonitor"), QStringLiteral("beyond"),
                 QStringLiteral("%1/243x%2/286+%3+0").arg(1920 - primaryWidth).arg(height).arg(primaryWidth),
                 QStringLiteral("none")})
                .exitCode == 0;
    return split && waitUntil([] { return QGuiApplication::screens().size() == 2; });
}

// trayer with its partial strut across the top of one monitor ("primary" or a number).
std::unique_ptr<PeerProcess> startPanel(const QString &monitor)
{
    return std::make_unique<PeerProcess>(
        QStringLiteral("trayer"),
        QStringList{QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                    QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                    QStringLiteral("--height"), QString::number(panelHeight),
                    QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                    QStringLiteral("--SetDockType"), QStringLiteral("true"),
                    QStringLiteral("--monitor"), monitor});
}

class X11WorkArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(splitIntoTwoMonitors()) << "xrandr could not make two monitors";
        ASSERT_TRUE(manager.isReady());
        ASSERT_TRUE(peer.isReady());
        ASSERT_TRUE(folder.isValid());
        scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        settings = SettingsStore::open(folder.filePath(QStringLiteral("settings.json")));
        x11.setWindow(&window);
        window.setGeometry(300, 200, 333, 300);
        windowManager = std::make_unique<QtWindowManager>(window);
        tray = std::make_unique<TrayHelper>(
            *windowManager, displays, x11,
            DockingSettings{
                .windowOnRight =
                    [this] { return SettingsAccess(*settings).read<&SettingsState::windowOnRight>(); },
                .slideAnimation = [] { return false; },
                .keepOnTop = [] { return true; }});
        placement = std::make_unique<WindowPlacementHelper>(*settings, *tray);
        runTask(applyInitialPlacement(*placement));
        watcher = std::make_unique<WindowWatcher>(
            *tray, [this]() -> WindowPlacementHelper & { return *placement; });
        watcher->buildWindowWatcher();
        QObject::connect(&displays, &QtDisplayList::changed, watcher.get(),
                         [this] { watcher->onDisplaysChanged(); });
    }

    double primaryTop() const { return displays.primaryDisplay()->workAreaPosition->y(); }

    // Whether the server has the window at full height below `top`, about `width` logical
    // pixels wide. The bottom (the screen's) must be exact; at a fractional scale Qt's whole
    // logical pixels may not reach the server pixel at `top`, so the window may start a pixel
    // or two below it, never above, and its width may give way by a logical pixel or two to
    // meet the outer edge.
    bool fullHeight(const QRect &place, int top, double width) const
    {
        return place.top() >= top && place.top() <= top + int(std::ceil(scale)) &&
               place.bottom() + 1 == screenHeight && std::abs(place.width() - width * scale) <= 2 * scale + 1;
    }
    // Docked at the primary monitor's right edge: that edge must be exact, a pixel beyond it
    // shows on the other monitor.
    bool dockedRight(int top, double width) const
    {
        const QRect place = serverGeometry(window);
        return window.isExposed() && place.right() + 1 == primaryWidth && fullHeight(place, top, width);
    }

    std::string where() const
    {
        const QRect place = serverGeometry(window);
        return QStringLiteral("%1x%2+%3+%4 at scale %5")
            .arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y()).arg(scale)
            .toStdString();
    }

    WindowManager manager;
    PeerWindow peer;
    QTemporaryDir folder;
    double scale = 1;
    std::unique_ptr<SettingsStore> settings;
    QWindow window;
    X11HostChannel x11;
    X11WorkAreas workAreas;
    QtDisplayList displays{&workAreas};
    std::unique_ptr<QtWindowManager> windowManager;
    std::unique_ptr<TrayHelper> tray;
    std::unique_ptr<WindowPlacementHelper> placement;
    std::unique_ptr<WindowWatcher> watcher;
};

TEST_F(X11WorkArea, WindowDocksBelowThePrimaryMonitorsPanelAndFollowsItToTheOtherMonitor)
{
    std::unique_ptr<PeerProcess> panel = startPanel(QStringLiteral("primary"));
    ASSERT_TRUE(waitUntil([&] { return primaryTop() > 0; })) << "no strut seen";
    runTask(tray->showWindow());
    EXPECT_TRUE(waitUntil([&] { return dockedRight(panelHeight, 400); })) << where();

    // The panel moves to the other monitor: the window docks again, full height.
    panel = startPanel(QStringLiteral("1"));
    EXPECT_TRUE(waitUntil([&] { return workAreas.struts().size() == 1 && primaryTop() == 0; }));
    EXPECT_TRUE(waitUntil([&] { return dockedRight(0, 400); })) << where();

    // And back.
    panel = startPanel(QStringLiteral("primary"));
    EXPECT_TRUE(waitUntil([&] { return dockedRight(panelHeight, 400); })) << where();
}

TEST_F(X11WorkArea, DockedWindowFillsThePrimaryMonitorExactlyOnEitherSide)
{
    std::unique_ptr<PeerProcess> panel = startPanel(QStringLiteral("primary"));
    ASSERT_TRUE(waitUntil([&] { return primaryTop() > 0; })) << "no strut seen";
    for (const double width : {400.0, 333.0, 650.0}) {
        SCOPED_TRACE(width);
        runTask(SettingsAccess(*settings).save<&SettingsState::windowOnRight>(true));
        runTask(placement->dockWindow(false, width));
        runTask(tray->showWindow());
        EXPECT_TRUE(waitUntil([&] { return dockedRight(panelHeight, width); })) << where();
        // The watcher's own re-dock after the resize has run.
        runEventsFor(QtWindowManager::settleMs + 200);

        runTask(SettingsAccess(*settings).save<&SettingsState::windowOnRight>(false));
        runTask(placement->dockWindow(false));
        EXPECT_TRUE(waitUntil([&] {
            const QRect place = serverGeometry(window);
            return place.left() == 0 && fullHeight(place, panelHeight, width);
        })) << where();
    }
}

// The pointer's place in the server's pixels.
QPoint pointer()
{
    const QByteArray shell = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    QPoint at;
    for (const QByteArray &line : shell.split('\n')) {
        if (line.startsWith("X="))
            at.setX(line.mid(2).toInt());
        else if (line.startsWith("Y="))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

TEST_F(X11WorkArea, EdgeBetweenMonitorsTriggersOnARestAndLetsAPushOnThrough)
{
    EdgeMonitor monitor;
    int triggers = 0;
    QObject::connect(&monitor, &EdgeMonitor::triggered, [&] { ++triggers; });
    monitor.start(EdgeMonitorSettings{.onRight = true});
    ASSERT_FALSE(monitor.isPolling()) << "no pointer barrier";

    // Up to the edge between the monitors and a little beyond: the barrier holds the pointer
    // there, and the rest shows the window.
    xdotool({QStringLiteral("mousemove"), QString::number(primaryWidth - 20), QStringLiteral("500")});
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("30"), QStringLiteral("0")});
    EXPECT_TRUE(waitUntil([&] { return triggers == 1; })) << "no trigger at the edge";
    EXPECT_EQ(pointer().x(), primaryWidth - 1) << "the pointer was not held at the edge";

    // A real push goes on into the next monitor.
    for (int i = 0; i < 3 && pointer().x() < primaryWidth; ++i) {
        xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("40"),
                 QStringLiteral("0")});
        runEventsFor(50);
    }
    EXPECT_GE(pointer().x(), primaryWidth) << "the pointer did not cross to the next monitor";
    EXPECT_EQ(triggers, 1);
    monitor.stop();
}

TEST(X11EdgeMonitorMode, BarrierUnlessAskedToPoll)
{
    EdgeMonitor barrier;
    barrier.start(EdgeMonitorSettings{.onRight = false});
    EXPECT_TRUE(barrier.isRunning());
    EXPECT_FALSE(barrier.isPolling());
    EdgeMonitor polling(nullptr, false);
    polling.start(EdgeMonitorSettings{});
    EXPECT_TRUE(polling.isPolling());
    polling.stop();
    EXPECT_FALSE(polling.isRunning());
}

}  // namespace
}  // namespace ostrel::test
