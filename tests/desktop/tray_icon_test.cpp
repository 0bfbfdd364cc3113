#include "desktop/docking/tray_helper.h"
#include "desktop/tray/tray_icon.h"
#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/fake_tray_facility.h"
#include "tests/support/fake_window_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/peer_process.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class Tray : public ::testing::Test {
protected:
    void SetUp() override
    {
        displays.list = {Display{.size = QSizeF(1920, 1080)}};
        window.place({1520, 0, 400, 1080});
    }

    FakeTrayFacility facility;
    FakeHostChannel host;
    int quits = 0;
    // The texts of the current language, as initTray finds them.
    std::shared_ptr<const AppTranslations> texts = buildTranslationsSync(AppLocale::en);
    TrayIcon icon{facility, host, [this] { ++quits; }, [this] { return texts; }};
    FakeWindowManager window;
    FakeDisplayList displays;
    bool slide = false;
    TrayHelper helper{window, displays, host,
                      DockingSettings{.windowOnRight = [] { return true; },
                                      .slideAnimation = [this] { return slide; },
                                      .keepOnTop = [] { return false; }}};
    TrayWatcher watcher{icon, &helper};
};

TEST_F(Tray, IconSuitsTheTaskbarWithTooltipAndMenu)
{
    const struct {
        const char *name;
        QVariant dark;
        QString icon;
    } cases[] = {
        {"dark taskbar", true, TrayIcon::whiteIcon},
        {"light taskbar", false, TrayIcon::blackIcon},
        {"a taskbar of unknown colour", QVariant(), TrayIcon::contrastIcon},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.answer(QStringLiteral("isDarkTaskbar"), c.dark);
        runTask(icon.initTray());
        EXPECT_EQ(facility.icon, c.icon);
        EXPECT_EQ(facility.toolTip, QStringLiteral("Ostrel"));
        ASSERT_EQ(facility.menu.size(), 2);
        EXPECT_EQ(facility.menu[0].key, QStringLiteral("open"));
        EXPECT_EQ(facility.menu[0].label, QStringLiteral("Show Ostrel"));
        EXPECT_EQ(facility.menu[1].key, QStringLiteral("close"));
        EXPECT_EQ(facility.menu[1].label, QStringLiteral("Quit"));
        EXPECT_TRUE(facility.menu[0].enabled && facility.menu[1].enabled);
        EXPECT_NE(facility.menu[0].id, facility.menu[1].id);
        EXPECT_EQ(facility.calls.first(), QStringLiteral("destroyIcon")) << "the old icon goes first";
        facility.calls.clear();
    }
}

TEST_F(Tray, MenuFollowsTheLanguageAndTheTooltipStays)
{
    runTask(icon.initTray());
    texts = buildTranslationsSync(AppLocale::de, std::nullopt,
                                  {{QStringLiteral("tray.showApp"), QStringLiteral("Ostrel zeigen")},
                                   {QStringLiteral("tray.quit"), QStringLiteral("Beenden")}});
    runTask(icon.initTray());
    ASSERT_EQ(facility.menu.size(), 2);
    EXPECT_EQ(facility.menu[0].label, QStringLiteral("Ostrel zeigen"));
    EXPECT_EQ(facility.menu[1].label, QStringLiteral("Beenden"));
    EXPECT_EQ(facility.toolTip, QStringLiteral("Ostrel"));
}

TEST_F(Tray, FailuresAreLoggedAndLeaveNoIcon)
{
    const struct {
        const char *name;
        bool hostFails;
        bool iconFails;
    } cases[] = {
        {"the host cannot tell the taskbar's theme", true, false},
        {"no tray on this desktop", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        host.clearFailures();
        if (c.hostFails)
            host.fail(QStringLiteral("isDarkTaskbar"));
        facility.failIcon = c.iconFails;
        EXPECT_NO_THROW(runTask(icon.initTray()));
        EXPECT_EQ(logs.lines(), QStringList{QStringLiteral("TrayHelper/WARNING: Failed to init tray")});
        EXPECT_FALSE(facility.iconShown);
        EXPECT_TRUE(facility.menu.isEmpty());
        EXPECT_TRUE(icon.currentMenu().isEmpty());
    }
}

TEST_F(Tray, LeftClickTogglesUnlessTheWindowSlides)
{
    facility.pressLeft();
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")}) << "hidden: shown";
    window.visible = true;
    facility.pressLeft();
    EXPECT_EQ(window.calls, QStringList({QStringLiteral("focus"), QStringLiteral("hide")}));

    // While a slide runs the click does nothing.
    slide = true;
    window.visible = true;
    window.calls.clear();
    auto hiding = helper.hideWindow();
    ASSERT_TRUE(helper.isWindowAnimating());
    facility.pressLeft();
    ASSERT_TRUE(waitUntil([&] { return !helper.isWindowAnimating(); }));
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("hide")}) << "only the slide's own";
}

TEST_F(Tray, RightClickPopsTheMenuUp)
{
    facility.pressRight();
    EXPECT_EQ(facility.calls, QStringList{QStringLiteral("popUpContextMenu")});
    EXPECT_TRUE(window.calls.isEmpty());
}

TEST_F(Tray, MenuItemsShowTheWindowOrQuit)
{
    runTask(icon.initTray());
    const int open = facility.menu[0].id;
    const int close = facility.menu[1].id;

    window.visible = true;
    facility.clickItem(open);
    EXPECT_EQ(window.calls, QStringList{QStringLiteral("focus")}) << "visible: only focused";

    facility.clickItem(999);  // no such item
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(facility.iconShown);

    facility.clickItem(close);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(facility.iconShown) << "the icon goes before the program ends";
}

TEST(TrayEntry, TextForm)
{
    EXPECT_EQ(toString(TrayEntry::open), QStringLiteral("TrayEntry.open"));
    EXPECT_EQ(toString(TrayEntry::close), QStringLiteral("TrayEntry.close"));
}

}  // namespace
}  // namespace ostrel::test
