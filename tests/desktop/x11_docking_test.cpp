#include "core/records/settings_state.h"
#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "desktop/docking/tray_helper.h"
#include "desktop/docking/window_placement_helper.h"
#include "desktop/docking/window_watcher.h"
#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop/window/qt_display_list.h"
#include "desktop/window/qt_window_manager.h"
#include "desktop_test_peers.h"
#include "tests/support/coro_test.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

// The real channel, with every "moveWindowNA" it is asked for recorded.
class RecordingHost : public HostChannel {
public:
    explicit RecordingHost(HostChannel &inner) : m_inner(inner) {}

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override
    {
        if (method == u"moveWindowNA")
            moves.append(arguments.value(QStringLiteral("x")).toDouble());
        const QVariant answer = co_await m_inner.invokeMethod(method, arguments);
        co_return answer;
    }

    QList<double> moves;

private:
    HostChannel &m_inner;
};

QString activeWindow()
{
    return QString::fromUtf8(xdotool({QStringLiteral("getactivewindow")}));
}

class X11Docking : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.isReady());
        // Once the peer's window is up, the window manager handles map requests.
        ASSERT_TRUE(peer.isReady());
        ASSERT_TRUE(folder.isValid());
        settings = SettingsStore::open(folder.filePath(QStringLiteral("settings.json")));
        x11.setWindow(&window);
        window.setGeometry(300, 200, 333, 300);
        windowManager = std::make_unique<QtWindowManager>(window);
        tray = std::make_unique<TrayHelper>(
            *windowManager, displays, host,
            DockingSettings{
                .windowOnRight =
                    [this] { return SettingsAccess(*settings).read<&SettingsState::windowOnRight>(); },
                .slideAnimation = [this] { return slide; },
                .keepOnTop = [this] { return keepOnTop; }});
        placement = std::make_unique<WindowPlacementHelper>(*settings, *tray);
        runTask(applyInitialPlacement(*placement));
        watcher = std::make_unique<WindowWatcher>(
            *tray, [this]() -> WindowPlacementHelper & { return *placement; });
        watcher->buildWindowWatcher();
    }

    // Shows the window and waits until the server has it at the place.
    bool showAt(const QRect &place)
    {
        runTask(tray->showWindow());
        const bool there =
            waitUntil([&] { return window.isExposed() && serverGeometry(window) == place; });
        if (!there)
            ADD_FAILURE() << "visible " << window.isVisible() << ", exposed " << window.isExposed();
        return there;
    }

    std::optional<double> storedWidth() const { return SettingsAccess(*settings).readWindowWidth(); }

    QRect workArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QRect dockedRight(int width) const
    {
        return QRect(workArea().right() + 1 - width, workArea().top(), width, workArea().height());
    }

    WindowManager manager;
    PeerWindow peer;
    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    QWindow window;
    X11HostChannel x11;
    RecordingHost host{x11};
    QtDisplayList displays;
    bool slide = false;
    bool keepOnTop = false;
    std::unique_ptr<QtWindowManager> windowManager;
    std::unique_ptr<TrayHelper> tray;
    std::unique_ptr<WindowPlacementHelper> placement;
    std::unique_ptr<WindowWatcher> watcher;
};

TEST_F(X11Docking, DocksAtEitherEdgeAtFullWorkAreaHeightAndTheStoredWidth)
{
    ASSERT_TRUE(workArea().isValid());
    // A first start: no stored width, so 400.
    EXPECT_TRUE(showAt(dockedRight(400))) << "at " << serverGeometry(window).x() << ", "
                                          << serverGeometry(window).y() << " size "
                                          << serverGeometry(window).width() << "x"
                                          << serverGeometry(window).height();

    runTask(SettingsAccess(*settings).save<&SettingsState::windowOnRight>(false));
    runTask(placement->dockWindow(false));
    const QRect left(workArea().left(), workArea().top(), 400, workArea().height());
    EXPECT_TRUE(waitUntil([&] { return serverGeometry(window) == left; }));
}

TEST_F(X11Docking, DockedWindowStaysOutOfTheTaskbarAndPager)
{
    for (const char *round : {"first show", "shown again"}) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(showAt(dockedRight(400)));
        const QByteArray state = runTool(QStringLiteral("xprop"),
                                         {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_STATE")})
                                     .output;
        EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_TASKBAR")) << state.toStdString();
        EXPECT_TRUE(state.contains("_NET_WM_STATE_SKIP_PAGER")) << state.toStdString();
        runTask(tray->hideWindow());
        ASSERT_TRUE(waitUntil([&] { return !window.isExposed(); }));
    }
}

TEST_F(X11Docking, SlideSamplesLieOnTheShowCurve)
{
    slide = true;
    // The server's view of the window while it slides, sampled as often as the loop allows.
    QList<int> samples;
    QTimer sampler;
    sampler.setInterval(2);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QRect place = serverGeometry(window);
        if (window.isExposed() && place.isValid() && !host.moves.isEmpty())
            samples.append(place.x());
    });
    sampler.start();
    runTask(tray->showWindow());
    ASSERT_TRUE(waitUntil([&] { return serverGeometry(window) == dockedRight(400); }));
    sampler.stop();

    // The moves follow the curve from beyond the edge to the docked place...
    const double start = workArea().right() + 1;
    const double end = dockedRight(400).x();
    ASSERT_GE(host.moves.size(), 3);
    EXPECT_EQ(host.moves.last(), end);
    for (double x : host.moves) {
        EXPECT_LE(x, start);
        EXPECT_GE(x, end);
    }
    // ...and every place the server showed is one of them (or the start): the window goes
    // where the ticks send it, nowhere else.
    QSet<int> asked = {int(start)};
    for (double x : host.moves)
        asked.insert(qRound(x));
    // Until the first move arrives, the window manager may still hold the window where it
    // chose to map it.
    while (!samples.isEmpty() && !asked.contains(samples.first()))
        samples.removeFirst();
    QSet<int> between;
    for (int x : samples) {
        EXPECT_TRUE(asked.contains(x)) << "the window was at " << x;
        if (x != int(start) && x != int(end))
            between.insert(x);
    }
    EXPECT_FALSE(between.isEmpty()) << "no place between the ends was seen";
    EXPECT_FALSE(tray->isWindowAnimating());
}

TEST_F(X11Docking, WithTheSlideOffTheWindowShowsAtOnce)
{
    EXPECT_TRUE(showAt(dockedRight(400)));
    EXPECT_TRUE(host.moves.isEmpty());
    runTask(tray->hideWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(host.moves.isEmpty());
}

TEST_F(X11Docking, MovedWindowSnapsBack)
{
    ASSERT_TRUE(showAt(dockedRight(400)));
    xdotool({QStringLiteral("windowmove"), QString::number(window.winId()), QStringLiteral("500"),
             QStringLiteral("300")});
    EXPECT_TRUE(waitUntil([&] { return serverGeometry(window).topLeft() == QPoint(500, 300); }, 5000))
        << "the move did not happen";
    EXPECT_TRUE(waitUntil([&] { return serverGeometry(window) == dockedRight(400); }))
        << "at " << serverGeometry(window).x() << ", " << serverGeometry(window).y();
}

TEST_F(X11Docking, ResizeStoresTheWidthAndDocksAgain)
{
    ASSERT_TRUE(showAt(dockedRight(400)));
    xdotool({QStringLiteral("windowsize"), QString::number(window.winId()), QStringLiteral("500"),
             QString::number(workArea().height())});
    EXPECT_TRUE(waitUntil([&] { return storedWidth() == 500.0; })) << storedWidth().value_or(-1);
    EXPECT_TRUE(waitUntil([&] { return serverGeometry(window) == dockedRight(500); }))
        << "at " << serverGeometry(window).x() << " width " << serverGeometry(window).width();
}

TEST_F(X11Docking, FocusElsewhereHidesUnlessKeptOnTop)
{
    for (bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "keep on top" : "plain");
        keepOnTop = onTop;
        ASSERT_TRUE(showAt(dockedRight(400)));
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == QString::number(window.winId()); }));
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer.windowText()});
        // The focus change reaches the window with its blur; what the blur does happens then.
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() != &window; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(window.isVisible(), onTop);
    }
}

// The user goes to another program as soon as the window has the focus, while it slides in:
// the focus stays there, and the window goes once the slide is over (kept on top, it stays).
TEST_F(X11Docking, FocusTakenElsewhereDuringTheSlideStaysThere)
{
    slide = true;
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "kept on top" : "plain");
        keepOnTop = onTop;
        bool wentElsewhere = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!wentElsewhere && tray->isWindowAnimating() && QGuiApplication::focusWindow() == &window) {
                wentElsewhere = true;
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer.windowText()});
            }
        });
        watch.start();
        runTask(tray->showWindow());
        watch.stop();
        ASSERT_TRUE(wentElsewhere) << "the window had no focus while it slid";
        if (onTop) {
            // The slide's last move may still be on its way through the window manager.
            ASSERT_TRUE(waitUntil([&] { return serverGeometry(window) == dockedRight(400); }))
                << "at " << serverGeometry(window).x() << ", " << serverGeometry(window).y();
        } else {
            EXPECT_TRUE(waitUntil([&] { return !window.isVisible() && !tray->isWindowAnimating(); }))
                << "the window stayed after losing the focus";
        }
        // Long enough for an activation asked at the slide's end to arrive.
        QEventLoop settle;
        QTimer::singleShot(300, &settle, &QEventLoop::quit);
        settle.exec();
        EXPECT_EQ(activeWindow().toStdString(), peer.windowText().toStdString());
        EXPECT_NE(QGuiApplication::focusWindow(), &window);
        if (onTop) {
            runTask(tray->hideWindow());
            ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
        }
    }
}

// The end of a show asks for the focus only for a window that has not had it since the show
// began. Qt tells a focus loss 400 ms after the server does (and a busy program later still):
// a window whose focus has just gone to another program, with the news not told yet, must
// not take it back.
TEST_F(X11Docking, TheEndOfAShowAsksForTheFocusOnlyWhenTheWindowHasNotHadIt)
{
    keepOnTop = true;  // the blurs would hide the window; what happens to the focus is the point
    const auto settle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    const struct {
        const char *name;
        bool hadFocus;      // the window got the focus after the show began
        bool lossTold;      // Qt has told the window that it went elsewhere
        bool stillWanted;   // what focusAfterShow answers
        bool endsFocused;   // the window has the focus afterwards
    } cases[] = {
        {"had it, its loss not told yet", true, false, true, false},
        {"had it, its loss told", true, true, false, false},
        {"never had it", false, false, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(showAt(dockedRight(400)));
        const auto toPeer = [&] {
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer.windowText()});
        };
        const auto focusHere = [&] { return QGuiApplication::focusWindow() == &window; };
        // The show begins while another program has the focus.
        toPeer();
        ASSERT_TRUE(waitUntil([&] { return !focusHere(); }));
        windowManager->showStarting();
        if (c.hadFocus) {
            windowManager->focus();
            ASSERT_TRUE(waitUntil(focusHere));
            // No events are handled from here to focusAfterShow unless the case waits for them.
            toPeer();
            if (c.lossTold) {
                ASSERT_TRUE(waitUntil([&] { return !focusHere(); }));
            }
        }
        EXPECT_EQ(windowManager->focusAfterShow(), c.stillWanted);
        settle(700);  // past Qt's wait for the loss, and an activation asked meanwhile
        EXPECT_EQ(activeWindow() == QString::number(window.winId()), c.endsFocused)
            << "active: " << activeWindow().toStdString();
        runTask(tray->hideWindow());
        ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    }
}

}  // namespace
}  // namespace ostrel::test
