#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "desktop/docking/tray_helper.h"
#include "desktop/docking/window_placement_helper.h"
#include "desktop/docking/window_watcher.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fake_window_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/peer_process.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

// The slide's stopwatch, moved by the test.
struct ManualClock {
    std::shared_ptr<qint64> now = std::make_shared<qint64>(0);

    SlideClockFactory factory() const
    {
        class Clock : public SlideClock {
        public:
            explicit Clock(std::shared_ptr<qint64> now) : m_now(std::move(now)) {}
            void start() override { m_start = *m_now; }
            qint64 elapsedMs() const override { return *m_now - m_start; }

        private:
            std::shared_ptr<qint64> m_now;
            qint64 m_start = 0;
        };
        return [now = now] { return std::make_unique<Clock>(now); };
    }
};

Display screen(QPointF areaCorner, QSizeF areaSize, QSizeF size, std::optional<double> scale)
{
    return Display{.size = size, .workAreaPosition = areaCorner, .workAreaSize = areaSize,
                   .scaleFactor = scale};
}

// getDwmBounds' packing: one byte each, left, top, right, bottom.
qint64 packMargins(int left, int top, int right, int bottom)
{
    return qint64(left) | qint64(top) << 8 | qint64(right) << 16 | qint64(bottom) << 24;
}

class Docking : public ::testing::Test {
protected:
    void SetUp() override
    {
        displays.list = {screen({0, 24}, {1920, 1056}, {1920, 1080}, 1.0)};
        window.place({100, 100, 400, 600});
    }

    QList<double> movesX() const
    {
        QList<double> xs;
        for (const FakeHostChannel::Call &call : host.calls()) {
            if (call.method == u"moveWindowNA")
                xs << call.arguments.value(QStringLiteral("x")).toDouble();
        }
        return xs;
    }

    int moveCount() const { return movesX().size(); }

    FakeWindowManager window;
    FakeDisplayList displays;
    FakeHostChannel host;
    bool onRight = true;
    bool slide = true;
    bool keepOnTop = false;
    ManualClock clock;
    TrayHelper tray{window, displays, host,
                    DockingSettings{.windowOnRight = [this] { return onRight; },
                                    .slideAnimation = [this] { return slide; },
                                    .keepOnTop = [this] { return keepOnTop; }},
                    clock.factory()};
};

TEST_F(Docking, DockedBoundsFollowSideMarginsAndPixelRatio)
{
    const struct {
        const char *name;
        bool onRight;
        int margin;  // left, right and bottom; the top is 0
        double ratio;
        double areaWidth;
        QRectF expected;
    } cases[] = {
        {"right, no margins", true, 0, 1, 1920, QRectF(QPointF(1520, 24), QPointF(1920, 1080))},
        {"right, margins", true, 7, 1, 1920, QRectF(QPointF(1527, 24), QPointF(1927, 1087))},
        {"right, margins, ratio 2", true, 7, 2, 1920,
         QRectF(QPointF(1523.5, 24), QPointF(1923.5, 1083.5))},
        {"right, no margins, ratio 2", true, 0, 2, 1920, QRectF(QPointF(1520, 24), QPointF(1920, 1080))},
        {"left, no margins", false, 0, 1, 1920, QRectF(QPointF(0, 24), QPointF(400, 1080))},
        {"left, margins", false, 7, 1, 1920, QRectF(QPointF(-7, 24), QPointF(393, 1087))},
        {"left, margins, ratio 2", false, 7, 2, 1920, QRectF(QPointF(-3.5, 24), QPointF(396.5, 1083.5))},
        // Narrower than the wanted width with its margins: the width gives way.
        {"right, narrow area", true, 7, 1, 300, QRectF(QPointF(21, 24), QPointF(307, 1087))},
        {"left, narrow area", false, 7, 1, 300, QRectF(QPointF(-7, 24), QPointF(279, 1087))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        window.ratio = c.ratio;
        displays.list = {screen({0, 24}, {c.areaWidth, 1056}, {c.areaWidth, 1080}, c.ratio)};
        host.answer(QStringLiteral("getDwmBounds"), packMargins(c.margin, 0, c.margin, c.margin));
        const QRectF docked = runTask(tray.computeDockedBounds(c.onRight, 400));
        EXPECT_EQ(docked, c.expected) << docked.left() << ", " << docked.top() << " - "
                                      << docked.right() << ", " << docked.bottom();
    }
}

TEST_F(Docking, DockedBoundsWithoutWorkAreaUseTheWholePrimaryDisplay)
{
    displays.list = {Display{.size = QSizeF(1280, 800)},
                     screen({1280, 0}, {1920, 1080}, {1920, 1080}, 1.0)};
    EXPECT_EQ(runTask(tray.computeDockedBounds(true, 400)), QRectF(880, 0, 400, 800));
}

TEST_F(Docking, SlideNeedsAnOffScreenPlaceClearOfEveryDisplay)
{
    const Display primary = screen({0, 0}, {1920, 1040}, {1920, 1080}, 1.0);
    const QRectF beyondRight(1920, 0, 400, 1040);
    const struct {
        const char *name;
        QList<Display> displays;
        QRectF off;
        bool expected;
    } cases[] = {
        {"no display", {}, beyondRight, false},
        {"one display, beyond its edge", {primary}, beyondRight, true},
        {"a second display beyond the edge", {primary, screen({1920, 0}, {1280, 1024}, {1280, 1024}, 1.0)},
         beyondRight, false},
        {"a second display only touching the edge",
         {primary, screen({2320, 0}, {1280, 1024}, {1280, 1024}, 1.0)}, beyondRight, true},
        {"a display above, touching", {primary, screen({1920, -1024}, {1280, 1024}, {1280, 1024}, 1.0)},
         beyondRight, true},
        {"a second display of scale 2 beyond the edge (scaled into the primary's pixels)",
         {primary, screen({1000, 0}, {640, 512}, {640, 512}, 2.0)}, beyondRight, false},
        {"overlapping the primary itself", {primary}, QRectF(1900, 0, 400, 1040), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        displays.list = c.displays;
        EXPECT_EQ(tray.canSlideWindow(c.off), c.expected);
    }
}

TEST_F(Docking, FailingDisplayListIsLoggedAndTheSlideGoesAhead)
{
    LogCapture logs;
    displays.failing = true;
    EXPECT_TRUE(tray.canSlideWindow(QRectF(1920, 0, 400, 1040)));
    ASSERT_EQ(logs.records().size(), 1);
    EXPECT_EQ(logs.lines().first(),
              QStringLiteral("TrayHelper/WARNING: Failed to resolve display for slide animation"));
    EXPECT_EQ(logs.records().first().error, QStringLiteral("display list failure"));
}

TEST(SlideCurves, AreCssCubicBeziers)
{
    // Reference values from an independent solver of the same parametric curves.
    const struct {
        double t, show, hide;
    } points[] = {
        {0, 0, 0},
        {0.25, 0.600300, 0.038683},
        {0.5, 0.875094, 0.145268},
        {1, 1, 1},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(p.t);
        EXPECT_NEAR(TrayHelper::showCurve.valueAt(p.t), p.show, 1e-5);
        EXPECT_NEAR(TrayHelper::hideCurve.valueAt(p.t), p.hide, 1e-5);
    }
}

TEST_F(Docking, ShowSlidesInAlongTheShowCurveThenFocuses)
{
    QList<qint64> times = {0, 100, 200, 300, 400};
    bool done = false;
    // A named closure: the coroutine refers to it until it ends.
    const auto showingBody = [&]() -> QCoro::Task<void> {
        co_await tray.showWindow();
        done = true;
    };
    auto showing = showingBody();
    EXPECT_TRUE(tray.isWindowAnimating());
    // Before the first tick: placed off screen at the docked height, then shown.
    ASSERT_FALSE(window.boundsChanges.isEmpty());
    EXPECT_EQ(window.boundsChanges.last().bounds, QRectF(1920, 24, 400, 1056));
    EXPECT_TRUE(host.methodsCalled().contains(QStringLiteral("showActivate")));
    EXPECT_EQ(window.minimumSize, QSizeF(280, 1056));
    EXPECT_EQ(window.maximumSize, QSizeF(650, 1056));
    window.visible = true;

    for (qint64 at : times) {
        *clock.now = at;
        const int before = moveCount();
        ASSERT_TRUE(waitUntil([&] { return moveCount() > before; }));
        const double e = TrayHelper::showCurve.valueAt(double(at) / 400);
        EXPECT_NEAR(movesX().last(), 1920 + (1520 - 1920) * e, 1e-9) << "at " << at << " ms";
    }
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(tray.isWindowAnimating());
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")});
    const FakeHostChannel::Call lastMove = host.calls().last();
    EXPECT_EQ(lastMove.arguments.value(QStringLiteral("y")).toDouble(), 24);
    EXPECT_EQ(lastMove.arguments.value(QStringLiteral("scaleFactor")).toDouble(), 1);

    // The timer has stopped: no move after the end.
    const int after = moveCount();
    EXPECT_FALSE(waitUntil([&] { return moveCount() > after; }, 200));
}

// The user went to another program while the window slid in: its blur found the slide
// running, and the window goes at the slide's end instead, unless it is kept on top.
TEST_F(Docking, AShowWhoseFocusWentElsewhereHidesAtItsEndUnlessKeptOnTop)
{
    for (const bool onTop : {false, true}) {
        SCOPED_TRACE(onTop ? "kept on top" : "plain");
        keepOnTop = onTop;
        window.focusLeft = true;
        window.visible = false;
        window.calls.clear();
        *clock.now = 0;
        const int slides = tray.windowAnimationGeneration();
        bool done = false;
        // A named closure: the coroutine refers to it until it ends.
        const auto showingBody = [&]() -> QCoro::Task<void> {
            co_await tray.showWindow();
            done = true;
        };
        auto showing = showingBody();
        window.visible = true;  // shown by showActivate
        *clock.now = 400;
        ASSERT_TRUE(waitUntil([&] { return done || tray.windowAnimationGeneration() == slides + 2; }));
        *clock.now = 800;  // the end of the slide out, if there is one
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(window.calls, onTop ? QStringList{} : QStringList{QStringLiteral("hide")});
        EXPECT_EQ(window.visible, onTop);
        EXPECT_EQ(tray.windowAnimationGeneration(), slides + (onTop ? 1 : 2));
        EXPECT_FALSE(tray.isWindowAnimating());
    }
}

TEST_F(Docking, WithoutSlideTheWindowShowsAndHidesAtOnce)
{
    const struct {
        const char *name;
        bool slide;
        QList<Display> displays;
    } cases[] = {
        {"slide setting off", false, {screen({0, 24}, {1920, 1056}, {1920, 1080}, 1.0)}},
        {"a display beyond the edge", true,
         {screen({0, 24}, {1920, 1056}, {1920, 1080}, 1.0), screen({1920, 0}, {1280, 1024}, {1280, 1024}, 1.0)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        slide = c.slide;
        displays.list = c.displays;
        window.calls.clear();
        host.clearCalls();
        window.visible = false;
        runTask(tray.showWindow());
        EXPECT_EQ(window.bounds(), QRectF(1520, 24, 400, 1056));
        EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")});
        window.visible = true;
        runTask(tray.hideWindow());
        EXPECT_EQ(window.calls, QStringList({QStringLiteral("focus"), QStringLiteral("hide")}));
        EXPECT_FALSE(host.methodsCalled().contains(QStringLiteral("moveWindowNA")));
        EXPECT_FALSE(tray.isWindowAnimating());
    }
}

TEST_F(Docking, ShowOnAVisibleWindowOnlyFocusesIt)
{
    window.visible = true;
    runTask(tray.showWindow());
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")});
    EXPECT_TRUE(host.calls().isEmpty());
    EXPECT_TRUE(window.boundsChanges.isEmpty());
}

TEST_F(Docking, ToggleDuringAShowSlidesOutFromTheDockedPlace)
{
    bool showDone = false;
    // A named closure: the coroutine refers to it until it ends.
    const auto showingBody = [&]() -> QCoro::Task<void> {
        co_await tray.showWindow();
        showDone = true;
    };
    auto showing = showingBody();
    window.visible = true;  // shown by showActivate
    *clock.now = 100;
    ASSERT_TRUE(waitUntil([&] { return moveCount() > 0; }));

    bool hideDone = false;
    // A named closure: the coroutine refers to it until it ends.
    const auto hidingBody = [&]() -> QCoro::Task<void> {
        co_await tray.toggleWindow();
        hideDone = true;
    };
    auto hiding = hidingBody();
    EXPECT_EQ(tray.windowAnimationGeneration(), 2);
    // The show stops at its next tick and clears the flag, although the hide still runs.
    ASSERT_TRUE(waitUntil([&] { return showDone; }));
    EXPECT_FALSE(hideDone);
    EXPECT_FALSE(tray.isWindowAnimating());

    *clock.now = 100 + 200;  // halfway through the hide
    const int before = moveCount();
    ASSERT_TRUE(waitUntil([&] { return moveCount() > before; }));
    EXPECT_NEAR(movesX().last(), 1520 + 400 * TrayHelper::hideCurve.valueAt(0.5), 1e-9);
    *clock.now = 100 + 400;
    ASSERT_TRUE(waitUntil([&] { return hideDone; }));
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("hide")});
    EXPECT_EQ(movesX().last(), 1920);
}

TEST_F(Docking, ShowDuringAHideOnlyFocusesAndTheHideEnds)
{
    window.visible = true;
    window.place({1520, 24, 400, 1056});
    bool hideDone = false;
    // A named closure: the coroutine refers to it until it ends.
    const auto hidingBody = [&]() -> QCoro::Task<void> {
        co_await tray.hideWindow();
        hideDone = true;
    };
    auto hiding = hidingBody();
    ASSERT_TRUE(waitUntil([&] { return moveCount() > 0; }));
    runTask(tray.showWindow());
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")});
    *clock.now = 400;
    ASSERT_TRUE(waitUntil([&] { return hideDone; }));
    EXPECT_EQ(window.calls, QStringList({QStringLiteral("focus"), QStringLiteral("hide")}));
}

TEST_F(Docking, FailedRunLeavesNoFlagAndNoTimer)
{
    const struct {
        const char *name;
        const char *hostFailure;
        const char *windowFailure;
    } cases[] = {
        {"a move fails", "moveWindowNA", nullptr},
        {"showActivate fails", "showActivate", nullptr},
        {"the window cannot be placed", nullptr, "setBounds"},
        {"the frame margins fail", "getDwmBounds", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeWindowManager failingWindow;
        failingWindow.place({100, 100, 400, 600});
        FakeHostChannel failingHost;
        if (c.hostFailure)
            failingHost.fail(QLatin1String(c.hostFailure));
        if (c.windowFailure)
            failingWindow.fail(QLatin1String(c.windowFailure));
        TrayHelper helper(failingWindow, displays, failingHost,
                          DockingSettings{.windowOnRight = [] { return true; },
                                          .slideAnimation = [] { return true; },
                                          .keepOnTop = [] { return false; }},
                          clock.factory());
        EXPECT_ANY_THROW(runTask(helper.showWindow()));
        EXPECT_FALSE(helper.isWindowAnimating());
        const qsizetype calls = failingHost.calls().size();
        EXPECT_FALSE(waitUntil([&] { return failingHost.calls().size() > calls; }, 150))
            << "a tick ran after the failed run";
    }
}

// The window watcher over a settings store of its own.
class Watching : public Docking {
protected:
    void SetUp() override
    {
        Docking::SetUp();
        ASSERT_TRUE(folder.isValid());
        settings = SettingsStore::open(folder.filePath(QStringLiteral("settings.json")));
        placement = std::make_unique<WindowPlacementHelper>(*settings, tray);
        watcher = std::make_unique<WindowWatcher>(
            tray, [this]() -> WindowPlacementHelper & { return *placement; });
        watcher->buildWindowWatcher();
        slide = false;
        window.visible = true;
        window.place({1520, 24, 400, 1056});
    }

    std::optional<double> storedWidth() const { return SettingsAccess(*settings).readWindowWidth(); }

    QTemporaryDir folder;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<WindowPlacementHelper> placement;
    std::unique_ptr<WindowWatcher> watcher;
};

TEST_F(Watching, PreventCloseIsTurnedOnAfterTheNextFrame)
{
    EXPECT_FALSE(window.preventClose);
    EXPECT_TRUE(waitUntil([&] { return window.preventClose; }));
}

TEST_F(Watching, FailedPreventCloseIsLogged)
{
    LogCapture logs;
    FakeWindowManager other;
    other.fail(QStringLiteral("setPreventClose"));
    TrayHelper otherTray(other, displays, host, tray.settings(), clock.factory());
    WindowWatcher otherWatcher(otherTray, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !logs.records().isEmpty(); }));
    EXPECT_EQ(logs.lines().first(),
              QStringLiteral("WindowWatcher/WARNING: Failed to set prevent close"));
}

TEST_F(Watching, BlurHidesUnlessSlidingOrKeptOnTop)
{
    const struct {
        const char *name;
        bool keepOnTop;
        bool animating;
        bool hides;
    } cases[] = {
        {"plain", false, false, true},
        {"keep on top", true, false, false},
        {"while sliding", false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        keepOnTop = c.keepOnTop;
        window.visible = true;
        window.calls.clear();
        std::optional<QCoro::Task<void>> sliding;
        if (c.animating) {
            // A hide slide holds the flag until its end.
            slide = true;
            sliding.emplace(tray.hideWindow());
            ASSERT_TRUE(tray.isWindowAnimating());
        }
        window.send(QStringLiteral("blur"));
        if (c.animating) {
            EXPECT_TRUE(window.calls.isEmpty());
            *clock.now += 400;
            ASSERT_TRUE(waitUntil([&] { return !tray.isWindowAnimating(); }));
            *clock.now = 0;
            slide = false;
            EXPECT_EQ(window.calls, QStringList{QStringLiteral("hide")}) << "only the slide's own";
        } else {
            EXPECT_EQ(window.calls, c.hides ? QStringList{QStringLiteral("hide")} : QStringList{});
        }
    }
}

TEST_F(Watching, FailedHideOnBlurOrCloseIsLogged)
{
    LogCapture logs;
    window.fail(QStringLiteral("hide"));
    window.send(QStringLiteral("blur"));
    window.send(QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return logs.messages(QStringLiteral("WindowWatcher")).size() == 2; }));
    EXPECT_EQ(logs.messages(QStringLiteral("WindowWatcher")),
              QStringList({QStringLiteral("Failed to close window"), QStringLiteral("Failed to close window")}));
    EXPECT_EQ(storedWidth(), 400.0) << "the width is stored before the hide is tried";
}

TEST_F(Watching, ResizeStoresTheWidthAndDocksAgain)
{
    window.place({1520, 24, 500, 1056});
    window.send(QStringLiteral("resized"));
    ASSERT_TRUE(waitUntil([&] { return !window.boundsChanges.isEmpty(); }));
    EXPECT_EQ(storedWidth(), 500.0);
    EXPECT_EQ(window.boundsChanges.last().bounds, QRectF(1420, 24, 500, 1056));
    EXPECT_TRUE(window.boundsChanges.last().animate);
}

TEST_F(Watching, MoveSnapsBackUnlessSliding)
{
    window.place({900, 300, 400, 1056});
    window.send(QStringLiteral("moved"));
    ASSERT_TRUE(waitUntil([&] { return !window.boundsChanges.isEmpty(); }));
    EXPECT_EQ(window.boundsChanges.last().bounds, QRectF(1520, 24, 400, 1056));
    EXPECT_TRUE(window.boundsChanges.last().animate);

    // Docked already: nothing to do.
    window.boundsChanges.clear();
    window.send(QStringLiteral("moved"));
    EXPECT_TRUE(window.boundsChanges.isEmpty());

    // While a slide runs, neither a move nor a resize is undone or stored.
    slide = true;
    auto hiding = tray.hideWindow();
    window.place({900, 300, 500, 1056});
    window.send(QStringLiteral("moved"));
    window.send(QStringLiteral("resized"));
    EXPECT_TRUE(window.boundsChanges.isEmpty());
    EXPECT_EQ(storedWidth(), std::nullopt);
    *clock.now = 400;
    ASSERT_TRUE(waitUntil([&] { return !tray.isWindowAnimating(); }));
}

TEST_F(Watching, CloseStoresTheWidthAndHides)
{
    window.place({1470, 24, 450, 1056});
    window.send(QStringLiteral("close"));
    ASSERT_TRUE(waitUntil([&] { return !window.visible; }));
    EXPECT_EQ(storedWidth(), 450.0);
}

TEST_F(Watching, ShowEventOfAnInvisibleWindowShowsIt)
{
    window.visible = false;
    window.send(QStringLiteral("show"));
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")});
    window.visible = true;
    window.send(QStringLiteral("show"));  // visible: nothing more
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")});
}

TEST_F(Watching, InitialPlacementUsesTheStoredWidthOrFourHundredAtTheStoredSide)
{
    window.place({10, 10, 333, 100});
    runTask(applyInitialPlacement(*placement));
    EXPECT_EQ(window.bounds(), QRectF(1520, 24, 400, 1056));
    EXPECT_FALSE(window.boundsChanges.last().animate);

    runTask(SettingsAccess(*settings).saveWindowWidth(520));
    runTask(SettingsAccess(*settings).save<&SettingsState::windowOnRight>(false));
    runTask(applyInitialPlacement(*placement));
    EXPECT_EQ(window.bounds(), QRectF(0, 24, 520, 1056));
    EXPECT_EQ(window.minimumSize, QSizeF(280, 1056));
    EXPECT_EQ(window.maximumSize, QSizeF(650, 1056));
}

}  // namespace
}  // namespace ostrel::test
