#include "desktop/edge/edge_trigger_helper.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const QString start = QStringLiteral("startEdgeMonitor");
const QString stop = QStringLiteral("stopEdgeMonitor");
const QString trigger = QStringLiteral("edgeTrigger");

class EdgeTriggerHelperTest : public ::testing::Test {
protected:
    EdgeTriggerHelperTest() { host.answer(start, true); }

    void update(bool enabled, bool onRight) { runTask(helper.updateEdgeTrigger(enabled, onRight)); }
    // A trigger from the host at this many milliseconds.
    void triggerAt(qint64 ms)
    {
        nowMicroseconds = ms * 1000;
        host.callFromHost(trigger);
    }

    FakeHostChannel host;
    FakeWindowControl window;
    qint64 nowMicroseconds = 0;
    EdgeTriggerHelper helper{host, window, [this] { return nowMicroseconds; }};
};

TEST_F(EdgeTriggerHelperTest, FollowsTheSettingAndTheWindowSide)
{
    update(true, true);
    ASSERT_EQ(host.calls().size(), 1);
    EXPECT_EQ(host.calls()[0].method, start);
    EXPECT_EQ(host.calls()[0].arguments,
              (QVariantMap{{"onRight", true}, {"threshold", 1}, {"dwellMs", 200},
                           {"cooldownMs", 800}}));

    host.clearCalls();
    update(true, true);
    EXPECT_TRUE(host.calls().isEmpty()) << "already running on that side";

    update(true, false);
    ASSERT_EQ(host.methodsCalled(), QStringList{start}) << "a second start, no stop before it";
    EXPECT_EQ(host.calls()[0].arguments[QStringLiteral("onRight")], false);

    host.clearCalls();
    update(false, false);
    update(false, false);
    EXPECT_EQ(host.methodsCalled(), QStringList{stop}) << "stopped once";
    EXPECT_FALSE(helper.edgeMonitorRunning());
}

TEST_F(EdgeTriggerHelperTest, TriggersShowTheWindowAtMostOncePer600Milliseconds)
{
    const struct {
        const char *name;
        QList<qint64> at;        // milliseconds
        QList<bool> animating;  // per trigger
        int shows;
    } cases[] = {
        {"500 ms apart", {1000, 1500}, {false, false}, 1},
        {"700 ms apart", {1000, 1700}, {false, false}, 2},
        {"exactly 600 ms apart", {1000, 1600}, {false, false}, 2},
        {"during a slide, not counted for the guard", {1000, 1500, 1700}, {false, true, false}, 2},
        {"a slide ignores the first, the next counts", {1000, 1100}, {true, false}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeHostChannel caseHost;
        caseHost.answer(start, true);
        FakeWindowControl caseWindow;
        qint64 now = 0;
        EdgeTriggerHelper caseHelper(caseHost, caseWindow, [&] { return now; });
        runTask(caseHelper.updateEdgeTrigger(true, true));
        for (qsizetype i = 0; i < c.at.size(); ++i) {
            now = c.at[i] * 1000;
            caseWindow.animating = c.animating[i];
            caseHost.callFromHost(trigger);
        }
        EXPECT_EQ(caseWindow.shows, c.shows);
    }
}

TEST_F(EdgeTriggerHelperTest, AfterAFailedStartTriggersAreIgnoredAndTheNextUpdateTriesAgain)
{
    const struct {
        const char *name;
        bool fails;
        QVariant answer;
    } cases[] = {
        {"the host fails", true, true},
        {"the host answers false", false, false},
        {"the host answers null", false, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        FakeHostChannel caseHost;
        caseHost.answer(start, c.answer);
        if (c.fails)
            caseHost.fail(start);
        FakeWindowControl caseWindow;
        EdgeTriggerHelper caseHelper(caseHost, caseWindow, [] { return qint64(0); });
        runTask(caseHelper.updateEdgeTrigger(true, true));
        caseHost.callFromHost(trigger);
        EXPECT_EQ(caseWindow.shows, 0);
        EXPECT_EQ(log.messages(QStringLiteral("EdgeTriggerHelper")),
                  c.fails ? QStringList{QStringLiteral("Failed to start edge monitor")}
                          : QStringList{});

        caseHost.clearFailures();
        caseHost.answer(start, true);
        runTask(caseHelper.updateEdgeTrigger(true, true));
        EXPECT_EQ(caseHost.methodsCalled(), (QStringList{start, start}));
        caseHost.callFromHost(trigger);
        EXPECT_EQ(caseWindow.shows, 1);
    }
}

TEST_F(EdgeTriggerHelperTest, OffFromTheStartSendsNothingButInstallsTheHandler)
{
    update(false, true);
    EXPECT_TRUE(host.calls().isEmpty());
    triggerAt(1000);
    EXPECT_EQ(window.shows, 0) << "installed, and ignoring triggers while not running";
    update(true, true);
    triggerAt(2000);
    EXPECT_EQ(window.shows, 1);
}

TEST_F(EdgeTriggerHelperTest, AFailedStopIsLoggedAndCountsAsStopped)
{
    LogCapture log;
    update(true, true);
    host.fail(stop);
    update(false, true);
    EXPECT_FALSE(helper.edgeMonitorRunning());
    EXPECT_EQ(log.messages(QStringLiteral("EdgeTriggerHelper")),
              QStringList{QStringLiteral("Failed to stop edge monitor")});
    triggerAt(5000);
    EXPECT_EQ(window.shows, 0);
}

}  // namespace
}  // namespace ostrel::test
