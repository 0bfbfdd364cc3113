#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop_test_peers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWindow>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

QString ownExecutableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QVariant frontAppName()
{
    X11HostChannel channel;
    return invoke(channel, QStringLiteral("getFrontAppName"));
}

struct Windows {
    PeerWindow peer;
    QWindow own;
};

TEST(X11FrontApp, WithWindowManagerFollowsTheActiveWindowsProgram)
{
    WindowManager manager;
    ASSERT_TRUE(manager.isReady());
    Windows windows;
    ASSERT_TRUE(windows.peer.isReady());
    ASSERT_TRUE(showAndWait(windows.own));

    const struct {
        QString window;
        QString name;
    } steps[] = {{windows.peer.windowText(), PeerWindow::executableName()},
                 {QString::number(windows.own.winId()), ownExecutableName()},
                 {windows.peer.windowText(), PeerWindow::executableName()}};
    for (const auto &step : steps) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), step.window});
        EXPECT_EQ(frontAppName().toString(), step.name);
    }
}

TEST(X11FrontApp, WindowWithoutProcessIdIsNamedByItsClass)
{
    WindowManager manager;
    ASSERT_TRUE(manager.isReady());
    PeerWindow peer;
    ASSERT_TRUE(peer.isReady());
    ASSERT_EQ(runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), peer.windowText(),
                                                QStringLiteral("-remove"),
                                                QStringLiteral("_NET_WM_PID")})
                  .exitCode,
              0);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer.windowText()});
    EXPECT_EQ(frontAppName().toString(), QStringLiteral("OstrelPeer"));
}

TEST(X11FrontApp, WithoutWindowManagerTheInputFocusAnswers)
{
    ASSERT_FALSE(X11Connection::fromApplication().hasWindowManager());
    Windows windows;
    ASSERT_TRUE(windows.peer.isReady());
    ASSERT_TRUE(showAndWait(windows.own));

    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.peer.windowText()});
    EXPECT_EQ(frontAppName().toString(), PeerWindow::executableName());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
             QString::number(windows.own.winId())});
    EXPECT_EQ(frontAppName().toString(), ownExecutableName());
}

TEST(X11FrontApp, ActiveWindowLeftByAnEndedWindowManagerIsIgnored)
{
    Windows windows;
    ASSERT_TRUE(windows.peer.isReady());
    ASSERT_TRUE(showAndWait(windows.own));
    {
        WindowManager manager;
        ASSERT_TRUE(manager.isReady());
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 QString::number(windows.own.winId())});
    }
    ASSERT_TRUE(waitUntil([] { return !X11Connection::fromApplication().hasWindowManager(); }));

    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.peer.windowText()});
    EXPECT_EQ(frontAppName().toString(), PeerWindow::executableName());
}

TEST(X11FrontApp, NothingInFrontGivesNull)
{
    ASSERT_FALSE(X11Connection::fromApplication().hasWindowManager());
    X11Connection x11 = X11Connection::fromApplication();
    for (const xcb_window_t focus : {xcb_window_t{XCB_INPUT_FOCUS_NONE},
                                     xcb_window_t{XCB_INPUT_FOCUS_POINTER_ROOT}, x11.root()}) {
        xcb_set_input_focus(x11.handle(), XCB_INPUT_FOCUS_POINTER_ROOT, focus, XCB_CURRENT_TIME);
        x11.sync();
        const QVariant name = frontAppName();
        EXPECT_TRUE(name.isNull()) << "focus " << focus << " gave " << name.toString().toStdString();
    }
}

}  // namespace
}  // namespace ostrel::test
