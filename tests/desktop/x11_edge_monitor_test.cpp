#include "core/ports/host_channel.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop_test_peers.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace ostrel::test {
namespace {

constexpr int dwellMs = 200;
constexpr int cooldownMs = 800;

// Places the pointer as an absolute device does (a tablet, a virtual machine's pointer, a
// remote desktop through XTest): barriers do not hold it. (xdotool's mousemove warps, which no
// device reports at all.)
void placePointer(QPoint at)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(at.x()),
                        int16_t(at.y()), 0);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
}

class X11EdgeMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.start();
        channel.setMethodCallHandler([this](const QString &method, const QVariantMap &) {
            if (method == u"edgeTrigger")
                triggers << clock.elapsed();
        });
        moveTo(center());
    }

    void TearDown() override { invoke(channel, QStringLiteral("stopEdgeMonitor")); }

    QVariant start(bool onRight)
    {
        return invoke(channel, QStringLiteral("startEdgeMonitor"),
                      {{QStringLiteral("onRight"), onRight},
                       {QStringLiteral("threshold"), 1},
                       {QStringLiteral("dwellMs"), dwellMs},
                       {QStringLiteral("cooldownMs"), cooldownMs}});
    }

    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
    static QPoint center() { return screen().center(); }
    static QPoint rightEdge() { return {screen().right(), screen().center().y()}; }
    static QPoint leftEdge() { return {screen().left(), screen().center().y()}; }

    static QStringList mousemove(QPoint to)
    {
        return {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())};
    }
    // To a point: an edge is reached as a hand's mouse reaches it, by relative motion from a
    // little inside, pushing on beyond it (the barrier at the edge sees only relative motion).
    static QStringList reach(QPoint to)
    {
        const int push = to.x() == screen().right() ? 40 : to.x() == screen().left() ? -40 : 0;
        if (push == 0)
            return mousemove(to);
        return mousemove(to - QPoint(push, 0)) +
               QStringList{QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                           QString::number(push * 2), QStringLiteral("0")};
    }
    static void moveTo(QPoint to) { xdotool(reach(to)); }
    // Touches the point for about 50 ms, far less than the dwell time, then leaves for another
    // (by relative motion first, as a hand's mouse leaves an edge).
    static void visit(QPoint point, QPoint then)
    {
        const int back = point.x() == screen().right() ? -100 : 100;
        xdotool(reach(point) + QStringList{QStringLiteral("sleep"), QStringLiteral("0.05"),
                                           QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                                           QString::number(back), QStringLiteral("0")} +
                reach(then));
    }

    // Parks the pointer at the point and waits for the next trigger; the time the pointer set
    // off, or -1 when no trigger came.
    // Placed there at once (absolute) as a tablet, a virtual machine's pointer or a remote
    // desktop places it, or reached as a hand's mouse reaches it.
    qint64 parkAndWait(QPoint point, bool placed = false)
    {
        const qsizetype before = triggers.size();
        const qint64 setOff = clock.elapsed();
        if (placed)
            placePointer(point);
        else
            moveTo(point);
        return waitUntil([&] { return triggers.size() > before; }) ? setOff : -1;
    }

    X11HostChannel channel;
    QElapsedTimer clock;
    QList<qint64> triggers;  // when each "edgeTrigger" arrived
};

TEST_F(X11EdgeMonitor, RestAtTheWatchedEdgeTriggersAfterTheDwellTimeOnce)
{
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed at the edge" : "pushed against the edge");
        triggers.clear();
        ASSERT_EQ(start(true), QVariant(true));
        const qint64 setOff = parkAndWait(rightEdge(), placed);
        ASSERT_GE(setOff, 0) << "no trigger";
        EXPECT_GE(triggers[0] - setOff, dwellMs);

        runEventsFor(cooldownMs + 400);
        EXPECT_EQ(triggers.size(), 1) << "a long rest triggered again";
        moveTo(center());
        invoke(channel, QStringLiteral("stopEdgeMonitor"));
    }
}

TEST_F(X11EdgeMonitor, VisitsShorterThanTheDwellTimeAndTheOtherEdgeDoNotTrigger)
{
    ASSERT_EQ(start(true), QVariant(true));
    visit(rightEdge(), center());
    runEventsFor(dwellMs * 2);
    moveTo(leftEdge());
    runEventsFor(dwellMs * 2);
    EXPECT_TRUE(triggers.isEmpty());
}

TEST_F(X11EdgeMonitor, NoSecondTriggerWithinTheCooldown)
{
    ASSERT_EQ(start(true), QVariant(true));
    ASSERT_GE(parkAndWait(rightEdge()), 0);
    // Leave and come back at once, and stay: the rest may trigger only once the cool-down ends.
    visit(center(), rightEdge());
    ASSERT_TRUE(waitUntil([&] { return triggers.size() == 2; }));
    // The monitor's millisecond clock and this test's started at different moments, so the two
    // may round the same span one millisecond apart.
    EXPECT_GE(triggers[1] - triggers[0], cooldownMs - 1);
}

TEST_F(X11EdgeMonitor, RestartWatchesTheNewSideAndStopEndsIt)
{
    ASSERT_EQ(start(false), QVariant(true));
    ASSERT_GE(parkAndWait(leftEdge()), 0) << "left edge did not trigger";
    moveTo(center());

    ASSERT_EQ(start(true), QVariant(true));  // a new side, without a stop first
    moveTo(leftEdge());
    runEventsFor(dwellMs * 2);
    EXPECT_EQ(triggers.size(), 1) << "the old side still triggers";
    ASSERT_GE(parkAndWait(rightEdge()), 0) << "right edge did not trigger";
    moveTo(center());

    invoke(channel, QStringLiteral("stopEdgeMonitor"));
    moveTo(rightEdge());
    runEventsFor(dwellMs * 2);
    EXPECT_EQ(triggers.size(), 2) << "a stopped monitor triggered";
}

TEST_F(X11EdgeMonitor, BadSettingsFail)
{
    const QVariantMap cases[] = {
        {},
        {{QStringLiteral("onRight"), QStringLiteral("right")}},
        {{QStringLiteral("onRight"), true}, {QStringLiteral("threshold"), 0}},
        {{QStringLiteral("onRight"), true}, {QStringLiteral("dwellMs"), -1}},
        {{QStringLiteral("onRight"), true}, {QStringLiteral("cooldownMs"), QStringLiteral("soon")}},
    };
    for (const QVariantMap &arguments : cases) {
        EXPECT_THROW(invoke(channel, QStringLiteral("startEdgeMonitor"), arguments),
                     HostChannelError);
    }
}

}  // namespace
}  // namespace ostrel::test
