#include "core/ports/host_channel.h"
#include "desktop/platform/host_channel_factory.h"
#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop_test_peers.h"

#include <QRect>
#include <QRegularExpression>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

QString idOf(const QWindow &window)
{
    return QString::number(window.winId());
}

QString activeWindow()
{
    return QString::fromUtf8(xdotool({QStringLiteral("getactivewindow")}));
}

xcb_window_t focusWindow()
{
    X11Connection x11 = X11Connection::fromApplication();
    const auto cookie = xcb_get_input_focus(x11.handle());
    const auto reply = xcbReply(xcb_get_input_focus_reply, x11.handle(), cookie);
    return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
}

// The window's place on the screen as xdotool reads it from the server.
QRect screenGeometry(const QWindow &window)
{
    const QByteArray shell =
        xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), idOf(window)});
    QHash<QByteArray, int> values;
    for (const QByteArray &line : shell.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(pair[0], pair[1].toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                 values.value("HEIGHT"));
}

// The window manager's frame extents as xprop prints them: left, right, top, bottom.
QList<int> frameExtents(const QWindow &window)
{
    const ToolResult result = runTool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), idOf(window), QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
    const QRegularExpressionMatch match = numbers.match(QString::fromUtf8(result.output));
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
            match.captured(4).toInt()};
}

// Like the program's own window: frameless, so the window manager adds no frame.
std::unique_ptr<QWindow> programWindow()
{
    auto window = std::make_unique<QWindow>();
    window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setGeometry(200, 100, 300, 400);
    return window;
}

class X11ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.isReady());
        ASSERT_TRUE(peer.isReady());
        channel.setWindow(program.get());
    }

    void activatePeer()
    {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), peer.windowText()});
        ASSERT_EQ(activeWindow(), peer.windowText());
    }

    WindowManager manager;
    PeerWindow peer;
    std::unique_ptr<QWindow> program = programWindow();
    X11HostChannel channel;
};

TEST_F(X11ProgramWindow, ShowActivateShowsAndActivatesTheWindow)
{
    const auto showActivate = [&] {
        invoke(channel, QStringLiteral("showActivate"));
        EXPECT_TRUE(waitUntil([&] { return program->isExposed() && activeWindow() == idOf(*program); }))
            << "active: " << activeWindow().toStdString();
    };
    for (const char *round : {"never shown", "shown and hidden again"}) {
        SCOPED_TRACE(round);
        activatePeer();
        showActivate();
        program->hide();
        ASSERT_TRUE(waitUntil([&] { return !program->isExposed(); }));
    }

    // Shown but behind another window: the window manager would not bring it up by itself.
    ASSERT_TRUE(showAndWait(*program));
    activatePeer();
    showActivate();
}

TEST_F(X11ProgramWindow, MoveWindowNAMovesWithoutActivatingOrResizing)
{
    ASSERT_TRUE(showAndWait(*program));
    activatePeer();

    const struct {
        double x, y;
        QPoint expected;
    } moves[] = {
        {123, 45, {123, 45}},
        {-150, 0, {-150, 0}},     // half off the left edge, as in a slide
        {1800, 10, {1800, 10}},   // half off the right edge
        {10.4, 99.6, {10, 100}},  // logical reals round to whole pixels
    };
    for (const auto &move : moves) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(move.x).arg(move.y).toStdString());
        invoke(channel, QStringLiteral("moveWindowNA"),
               {{QStringLiteral("x"), move.x}, {QStringLiteral("y"), move.y},
                {QStringLiteral("scaleFactor"), 1.0}});
        EXPECT_TRUE(waitUntil([&] { return screenGeometry(*program).topLeft() == move.expected; }))
            << "at " << screenGeometry(*program).x() << ", " << screenGeometry(*program).y();
        EXPECT_EQ(screenGeometry(*program).size(), QSize(300, 400));
        EXPECT_EQ(activeWindow(), peer.windowText());
    }
}

TEST_F(X11ProgramWindow, GetDwmBoundsPacksTheFrameExtents)
{
    // Not yet shown: no frame.
    EXPECT_EQ(invoke(channel, QStringLiteral("getDwmBounds")).toLongLong(), 0);

    ASSERT_TRUE(showAndWait(*program));
    EXPECT_EQ(invoke(channel, QStringLiteral("getDwmBounds")).toLongLong(), 0);

    QWindow decorated;
    decorated.setGeometry(300, 300, 200, 150);
    channel.setWindow(&decorated);
    ASSERT_TRUE(showAndWait(decorated));
    QList<int> extents;
    ASSERT_TRUE(waitUntil([&] {
        extents = frameExtents(decorated);
        return extents.size() == 4;
    }));
    ASSERT_NE(extents, QList<int>({0, 0, 0, 0})) << "openbox gave the window no frame";
    const qint64 packed = extents[0] | extents[2] << 8 | extents[1] << 16 | qint64{extents[3]} << 24;
    EXPECT_EQ(invoke(channel, QStringLiteral("getDwmBounds")).toLongLong(), packed);
}

TEST(X11ProgramWindowWithoutManager, ShowActivateFocusesTheWindow)
{
    ASSERT_FALSE(X11Connection::fromApplication().hasWindowManager());
    PeerWindow peer;
    ASSERT_TRUE(peer.isReady());
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), peer.windowText()});
    const std::unique_ptr<QWindow> program = programWindow();
    X11HostChannel channel;
    channel.setWindow(program.get());

    invoke(channel, QStringLiteral("showActivate"));

    EXPECT_TRUE(waitUntil([&] { return focusWindow() == program->winId(); }));
    EXPECT_EQ(invoke(channel, QStringLiteral("getDwmBounds")).toLongLong(), 0);
}

TEST(X11ProgramWindowWithoutManager, MoveWindowNAWithoutCoordinatesFails)
{
    const std::unique_ptr<QWindow> program = programWindow();
    X11HostChannel channel;
    channel.setWindow(program.get());
    const QVariantMap cases[] = {
        {{QStringLiteral("y"), 1.0}},
        {{QStringLiteral("x"), 1.0}},
        {{QStringLiteral("x"), QStringLiteral("left")}, {QStringLiteral("y"), 1.0}},
        {{QStringLiteral("x"), qQNaN()}, {QStringLiteral("y"), 1.0}},
    };
    for (const QVariantMap &arguments : cases)
        EXPECT_THROW(invoke(channel, QStringLiteral("moveWindowNA"), arguments), HostChannelError);
}

TEST(X11ProgramWindowWithoutManager, WindowIsTheOnlyTopLevelOneUnlessNamed)
{
    const std::unique_ptr<QWindow> program = programWindow();
    ASSERT_TRUE(showAndWait(*program));
    std::unique_ptr<HostChannel> channel = createHostChannel();
    const QVariantMap moveTo{{QStringLiteral("x"), 40.0}, {QStringLiteral("y"), 30.0}};

    invoke(*channel, QStringLiteral("moveWindowNA"), moveTo);
    EXPECT_TRUE(waitUntil([&] { return screenGeometry(*program).topLeft() == QPoint(40, 30); }));

    QWindow second;
    second.setGeometry(600, 100, 100, 100);
    ASSERT_TRUE(showAndWait(second));
    try {
        invoke(*channel, QStringLiteral("moveWindowNA"), moveTo);
        ADD_FAILURE() << "two windows and none named: no error";
    } catch (const HostChannelError &error) {
        EXPECT_STREQ(error.what(), "The program's window is not known");
    }

    setHostChannelWindow(*channel, &second);
    invoke(*channel, QStringLiteral("moveWindowNA"), moveTo);
    EXPECT_TRUE(waitUntil([&] { return screenGeometry(second).topLeft() == QPoint(40, 30); }));
}

TEST(X11HostChannel, BorderColourIsAcceptedAndUnknownMethodsFail)
{
    X11HostChannel channel;
    EXPECT_TRUE(invoke(channel, QStringLiteral("setDmwBorderColor"),
                       {{QStringLiteral("color"), 0x616161}})
                    .isNull());
    try {
        invoke(channel, QStringLiteral("openTrayMenu"));
        ADD_FAILURE() << "an unknown method answered";
    } catch (const HostChannelError &error) {
        EXPECT_STREQ(error.what(), "No implementation found for method openTrayMenu");
    }
}

// A tray that announces its colours decides the icon's colour: its panel is dark when it draws
// icons in a light colour. Without a tray (or without colours) the desktop's scheme decides,
// which here says nothing (no portal): not dark.
TEST(X11HostChannel, TheTrayColoursTellWhetherThePanelIsDark)
{
    X11Connection x11 = X11Connection::fromApplication();
    xcb_connection_t *c = x11.handle();
    const xcb_window_t tray = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, tray, x11.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = x11.atom("_NET_SYSTEM_TRAY_S0");
    const xcb_atom_t colors = x11.atom("_NET_SYSTEM_TRAY_COLORS");
    xcb_set_selection_owner(c, tray, selection, XCB_CURRENT_TIME);
    X11HostChannel channel;
    const struct {
        const char *name;
        std::vector<quint32> foreground;  // red, green, blue, then error, warning, success
        bool dark;
    } cases[] = {
        {"white icons", {0xffff, 0xffff, 0xffff, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0}, true},
        {"near black icons", {0x2000, 0x2000, 0x2000, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0}, false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, tray, colors, XCB_ATOM_CARDINAL, 32,
                            uint32_t(k.foreground.size()), k.foreground.data());
        xcb_flush(c);
        EXPECT_EQ(invoke(channel, QStringLiteral("isDarkTaskbar")).toBool(), k.dark);
    }
    xcb_delete_property(c, tray, colors);
    xcb_flush(c);
    EXPECT_FALSE(invoke(channel, QStringLiteral("isDarkTaskbar")).isValid())
        << "a tray without colours tells nothing of its panel";
    xcb_set_selection_owner(c, XCB_WINDOW_NONE, selection, XCB_CURRENT_TIME);
    xcb_destroy_window(c, tray);
    xcb_flush(c);
}

}  // namespace
}  // namespace ostrel::test
