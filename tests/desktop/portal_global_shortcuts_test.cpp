#include "desktop/hotkeys/hotkey_helper.h"
#include "desktop/platform/linux/portal_global_shortcuts.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/log_capture.h"
#include "tests/support/fake_portal_process.h"
#include "tests/support/peer_process.h"
#include "tests/support/private_bus.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

using namespace std::chrono_literals;

const QString fakePortal = QStringLiteral(OSTREL_SOURCE_DIR "/tests/support/fake_shortcuts_portal.py");

Hotkey hotkeyOf(qint64 usage, QList<ModifierKey> modifiers)
{
    return Hotkey::create(usage, std::move(modifiers));
}

// Usage codes of the keyboard page.
constexpr qint64 keyC = 458758, keyV = 458777, keyF5 = 458814, keyA = 458756;

TEST(PortalTriggerTest, TheShortcutFormOfEachHotkey)
{
    using M = ModifierKey;
    const struct {
        Hotkey hotkey;
        QString trigger;
    } cases[] = {
        {hotkeyOf(keyC, {M::control, M::alt}), "CTRL+ALT+c"},
        // The portal's order, whatever the stored one.
        {hotkeyOf(keyV, {M::shift, M::alt, M::control}), "CTRL+ALT+SHIFT+v"},
        {hotkeyOf(keyF5, {M::meta}), "LOGO+F5"},
        {hotkeyOf(keyA, {}), "a"},
        // What the form cannot say has no preferred trigger.
        {hotkeyOf(keyC, {M::fn, M::control}), ""},
        {hotkeyOf(keyC, {M::capsLock}), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(portalTriggerOf(c.hotkey), c.trigger) << hotkeyText(c.hotkey).toStdString();
}

// The fake portal on the test's own bus.
class ShortcutsPortal : public FakePortalProcess {
public:
    ShortcutsPortal(PrivateBus &bus, QStringList options)
        : FakePortalProcess(bus, fakePortal, std::move(options))
    {
    }
};

class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isReady()); }

    std::unique_ptr<PortalGlobalShortcuts> makeFacility()
    {
        auto fallback = std::make_unique<FakeGlobalHotkeys>();
        this->fallback = fallback.get();
        PortalGlobalShortcuts::Timeouts timeouts;
        timeouts.call = 3s;
        timeouts.choice = 3s;
        auto made = std::make_unique<PortalGlobalShortcuts>(std::move(fallback),
                                                            bus.connect(QStringLiteral("program")),
                                                            timeouts);
        made->watchTriggers([this](const GlobalHotkeys::Triggers &t) { triggers = t; });
        return made;
    }

    // The program's three hotkeys through the helper, as the program registers them.
    void applyDefaults(HotkeyHelper &helper)
    {
        runTask(helper.applyHotkeys(hotkeyToJson(hotkeyOf(keyV, {ModifierKey::control, ModifierKey::shift})),
                                    hotkeyToJson(hotkeyOf(keyV, {ModifierKey::control, ModifierKey::alt})),
                                    hotkeyToJson(hotkeyOf(keyC, {ModifierKey::control, ModifierKey::alt}))));
    }

    // The facility and the helper over it, with the three hotkeys applied and the binds answered.
    void start()
    {
        facility = makeFacility();
        helper = std::make_unique<HotkeyHelper>(*facility, actions);
        applyDefaults(*helper);
        runTask(facility->settled());
    }
    // The defaults with the show hotkey changed to Meta+F5.
    void changeShowHotkey()
    {
        runTask(helper->applyHotkeys(hotkeyToJson(hotkeyOf(keyV, {ModifierKey::control, ModifierKey::shift})),
                                     hotkeyToJson(hotkeyOf(keyV, {ModifierKey::control, ModifierKey::alt})),
                                     hotkeyToJson(hotkeyOf(keyF5, {ModifierKey::meta}))));
        runTask(facility->settled());
    }

    PrivateBus bus;
    std::unique_ptr<PortalGlobalShortcuts> facility;
    std::unique_ptr<HotkeyHelper> helper;
    FakeGlobalHotkeys *fallback = nullptr;
    GlobalHotkeys::Triggers triggers;
    int toggles = 0, previous = 0, sequential = 0;
    HotkeyHelper::Actions actions{[this]() -> QCoro::Task<void> { ++toggles; co_return; },
                                  [this]() -> QCoro::Task<void> { ++previous; co_return; },
                                  [this]() -> QCoro::Task<void> { ++sequential; co_return; }};
};

TEST_F(PortalGlobalShortcutsTest, BindsTheThreeHotkeysOnceAndRunsEachOnItsActivation)
{
    ShortcutsPortal portal(bus, {});
    ASSERT_TRUE(portal.isReady());
    LogCapture log;
    start();
    ASSERT_EQ(facility->usesPortal(), std::optional<bool>(true));

    // One session, one question to the user for the three, then the list of what is in force.
    EXPECT_EQ(portal.methods(),
              (QStringList{"CreateSession", "BindShortcuts", "ListShortcuts"}));
    const QJsonArray bound = portal.lastArguments(QStringLiteral("BindShortcuts"))[1].toArray();
    QStringList described;
    for (const QJsonValue &shortcut : bound)
        described << shortcut[0].toString() + " " + shortcut[1][QStringLiteral("description")].toString() +
                         " " + shortcut[1][QStringLiteral("preferred_trigger")].toString();
    EXPECT_EQ(described, (QStringList{"paste-previous Paste previous CTRL+SHIFT+v",
                                      "paste-sequential Paste sequentially CTRL+ALT+v",
                                      "toggle-window Show Ostrel CTRL+ALT+c"}));
    EXPECT_EQ(triggers, (GlobalHotkeys::Triggers{{"toggle-window", "Ctrl+Alt+C"},
                                                 {"paste-previous", "Ctrl+Shift+V"},
                                                 {"paste-sequential", "Ctrl+Alt+V"}}));
    EXPECT_TRUE(fallback->calls.isEmpty()) << fallback->calls.join(", ").toStdString();
    EXPECT_TRUE(log.messages(QStringLiteral("GlobalShortcuts"))
                    .contains(QStringLiteral("Hotkeys through the desktop's shortcuts portal (version 1)")));

    // A press runs its action once; the portal's repeats before the release do not.
    portal.command("activate toggle-window");
    ASSERT_TRUE(waitUntil([&] { return toggles == 1; }));
    portal.command("activate toggle-window");
    portal.command("activate paste-previous");
    ASSERT_TRUE(waitUntil([&] { return previous == 1; }));
    EXPECT_EQ(toggles, 1);
    portal.command("deactivate toggle-window");
    portal.command("activate toggle-window");
    ASSERT_TRUE(waitUntil([&] { return toggles == 2; }));
    portal.command("activate paste-sequential");
    ASSERT_TRUE(waitUntil([&] { return sequential == 1; }));

    // The user changes a trigger in the desktop's settings.
    portal.command("change toggle-window Meta+Shift+C");
    ASSERT_TRUE(waitUntil([&] { return triggers.value("toggle-window") == "Meta+Shift+C"; }));

    // Applying the same hotkeys asks nothing; a changed one binds all three again.
    applyDefaults(*helper);
    runTask(facility->settled());
    EXPECT_EQ(portal.methods().count("BindShortcuts"), 1);
    changeShowHotkey();
    EXPECT_EQ(portal.methods().count("BindShortcuts"), 2);
    EXPECT_EQ(portal.lastArguments(QStringLiteral("BindShortcuts"))[1].toArray().size(), 3);
    EXPECT_EQ(triggers.value("toggle-window"), "Meta+F5");

    // While the hotkeys are let go (the recorder is open), a press does nothing.
    runTask(helper->suspendHotkeys());
    portal.command("deactivate toggle-window");
    portal.command("activate toggle-window");
    runEventsFor(200);
    EXPECT_EQ(toggles, 2);
}

TEST_F(PortalGlobalShortcutsTest, AnotherSessionsActivationIsNotOurs)
{
    ShortcutsPortal portal(bus, {});
    ASSERT_TRUE(portal.isReady());
    start();
    // A second client's session on the same portal: its press is not ours.
    auto other = std::make_unique<PortalGlobalShortcuts>(std::make_unique<FakeGlobalHotkeys>(),
                                                         bus.connect(QStringLiteral("other")));
    int otherPresses = 0;
    runTask(other->registerActionHotkey(QStringLiteral("toggle-window"), QStringLiteral("Other"),
                                        hotkeyOf(keyA, {ModifierKey::control}),
                                        [&] { ++otherPresses; }));
    runTask(other->settled());
    portal.command("activate toggle-window");
    ASSERT_TRUE(waitUntil([&] { return otherPresses == 1; }));
    runEventsFor(100);
    EXPECT_EQ(toggles, 0);
}

// A portal that cannot be had: the grabs, with one line that says what to do instead.
struct FallbackCase {
    const char *name;
    QStringList options;  // empty with noPortal: nothing owns the portal's name
    bool noPortal = false;
    const char *reason;
};

class PortalFallbackTest : public PortalGlobalShortcutsTest,
                           public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(PortalFallbackTest, TheHotkeysGoToTheGrabsWithOneLine)
{
    const FallbackCase &c = GetParam();
    std::unique_ptr<ShortcutsPortal> portal;
    if (!c.noPortal) {
        portal = std::make_unique<ShortcutsPortal>(bus, c.options);
        ASSERT_TRUE(portal->isReady());
    }
    LogCapture log;
    start();
    EXPECT_EQ(facility->usesPortal(), std::optional<bool>(false));
    EXPECT_EQ(fallback->calls, (QStringList{"register Ctrl+Alt+C", "register Ctrl+Shift+V",
                                            "register Ctrl+Alt+V"}));
    const QStringList lines = log.messages(QStringLiteral("GlobalShortcuts"));
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith("Hotkeys through X11 key grabs, which work while an X11 window "
                                    "has the focus (the shortcuts portal: "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String(c.reason))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("bind ostrel --toggle-window, --paste-previous and "
                                  "--paste-sequential in the desktop's keyboard settings"));

    // The grabs do what the portal would have done.
    ASSERT_TRUE(fallback->press(QStringLiteral("Ctrl+Alt+C")));
    ASSERT_TRUE(waitUntil([&] { return toggles == 1; }));
    // A change goes to the grabs too, and the portal is not asked again.
    changeShowHotkey();
    EXPECT_EQ(fallback->calls.mid(3), (QStringList{"unregister Ctrl+Alt+C", "register Meta+F5"}));
    if (portal) {
        EXPECT_LE(portal->methods().count("BindShortcuts"), 1);
        // A session that was made is closed again.
        if (portal->methods().contains("CreateSession") && c.options.contains("--bind-answer")) {
            EXPECT_TRUE(waitUntil([&] { return portal->methods().contains("Session.Close"); }));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Portals, PortalFallbackTest,
    ::testing::Values(FallbackCase{"none", {}, true, "was not provided by any"},
                      FallbackCase{"noInterface", {"--no-shortcuts"}, false, "offers no shortcuts"},
                      FallbackCase{"sessionCancelled", {"--session-answer", "1"}, false,
                                   "the portal cancelled the session"},
                      FallbackCase{"bindCancelled", {"--bind-answer", "1"}, false,
                                   "the binding was cancelled"},
                      FallbackCase{"bindRefused", {"--bind-answer", "2"}, false,
                                   "the binding was refused"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PortalGlobalShortcutsTest, AnActionThePortalBindsWithoutAKeyIsGrabbedUntilItHasOne)
{
    // The listing that follows the bind comes late: the grabs are made before the start settles.
    ShortcutsPortal portal(bus, {"--no-triggers", "--list-delay", "300"});
    ASSERT_TRUE(portal.isReady());
    LogCapture log;
    start();
    EXPECT_EQ(facility->usesPortal(), std::optional<bool>(true));
    EXPECT_TRUE(triggers.isEmpty());
    EXPECT_EQ(fallback->calls, (QStringList{"register Ctrl+Alt+C", "register Ctrl+Shift+V",
                                            "register Ctrl+Alt+V"}));
    EXPECT_TRUE(log.messages(QStringLiteral("GlobalShortcuts"))
                    .contains(QStringLiteral("The shortcuts portal has no keys for toggle-window, "
                                             "paste-previous, paste-sequential yet (the desktop's "
                                             "keyboard settings give them); until it has, those "
                                             "hotkeys are X11 key grabs, which work while an X11 "
                                             "window has the focus")));
    ASSERT_TRUE(fallback->press(QStringLiteral("Ctrl+Alt+C")));
    ASSERT_TRUE(waitUntil([&] { return toggles == 1; }));

    // The user gives the show action a key in the desktop's settings: its grab goes.
    portal.command("change toggle-window Meta+C");
    ASSERT_TRUE(waitUntil([&] { return fallback->calls.size() == 4; }));
    EXPECT_EQ(fallback->calls[3], "unregister Ctrl+Alt+C");
    EXPECT_EQ(triggers, (GlobalHotkeys::Triggers{{"toggle-window", "Meta+C"}}));
    portal.command("activate toggle-window");
    ASSERT_TRUE(waitUntil([&] { return toggles == 2; }));

    // Let go and back (the recorder): the keyless ones are grabbed again, the other is not.
    runTask(helper->suspendHotkeys());
    applyDefaults(*helper);
    runTask(facility->settled());
    runEventsFor(100);
    EXPECT_EQ(fallback->calls.mid(4), (QStringList{"unregister Ctrl+Shift+V", "unregister Ctrl+Alt+V",
                                                   "register Ctrl+Shift+V", "register Ctrl+Alt+V"}));
    EXPECT_EQ(portal.methods().count("BindShortcuts"), 1);
}

TEST_F(PortalGlobalShortcutsTest, ALaterRefusedBindKeepsWhatThePortalBound)
{
    ShortcutsPortal portal(bus, {});
    ASSERT_TRUE(portal.isReady());
    start();
    portal.command("bind-answer 1");
    changeShowHotkey();
    EXPECT_EQ(facility->usesPortal(), std::optional<bool>(true));
    EXPECT_TRUE(fallback->calls.isEmpty());
    EXPECT_EQ(triggers.value("toggle-window"), "Ctrl+Alt+C");
    portal.command("activate toggle-window");
    ASSERT_TRUE(waitUntil([&] { return toggles == 1; }));
}

}  // namespace
}  // namespace ostrel::test

