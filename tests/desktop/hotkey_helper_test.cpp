#include "core/records/hotkey_keys.h"
#include "desktop/hotkeys/hotkey_helper.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const QString ctrlShiftC = windowsHotkeyDefaults().showMainJson;
const QString ctrlShiftV = windowsHotkeyDefaults().pastePreviousJson;
const QString ctrlAltV = windowsHotkeyDefaults().pasteSequentialJson;
// What a text that does not parse falls back to on this platform.
const QString showDefault = hotkeyText(defaultShowHotkey());
const QString previousDefault = hotkeyText(defaultPastePreviousHotkey());
const QString sequentialDefault = hotkeyText(defaultPasteSequentialHotkey());
const QString ctrlAltX = QStringLiteral(R"({"usageCode":458779,"modifiers":["alt","control"]})");

// The three stored texts, in applyHotkeys' order.
struct Texts {
    QString previous;
    QString sequential;
    QString show;
};

// The base holds the counted actions first, so that they exist before the helper.
class HotkeyHelperTest : public ::testing::Test, protected CountedHotkeyActions {
protected:
    void apply(const Texts &t) { runTask(helper.applyHotkeys(t.previous, t.sequential, t.show)); }

    QStringList registeredTexts() const
    {
        QStringList texts;
        for (const auto *r : {&helper.registeredShowMainHotkey(),
                              &helper.registeredPastePreviousHotkey(),
                              &helper.registeredPasteSequentialHotkey()})
            texts << (*r ? hotkeyText(**r) : QStringLiteral("-"));
        return texts;
    }

    FakeGlobalHotkeys facility;
    HotkeyHelper helper{facility, actions()};
};

TEST_F(HotkeyHelperTest, BringsTheRegistrationsInLineChangingOnlyWhatDiffers)
{
    const struct {
        const char *name;
        QList<Texts> before;  // applied first; their calls are not looked at
        Texts texts;
        QStringList calls;
        QStringList registered;  // show, previous, sequential
    } cases[] = {
        {"stored texts missing, empty or unreadable give the defaults",
         {},
         {QString(), QStringLiteral("not json"), QStringLiteral("[458758]")},
         {"unregisterAll", "register " + showDefault, "register " + previousDefault,
          "register " + sequentialDefault},
         {showDefault, previousDefault, sequentialDefault}},
        {"a usage code that names no key gives the default",
         {},
         {ctrlShiftV, ctrlAltV, QStringLiteral(R"({"usageCode":458917,"modifiers":["alt"]})")},
         {"unregisterAll", "register " + showDefault, "register Ctrl+Shift+V",
          "register Ctrl+Alt+V"},
         {showDefault, "Ctrl+Shift+V", "Ctrl+Alt+V"}},
        {"an unknown modifier name in the middle is skipped",
         {},
         {ctrlShiftV, ctrlAltV,
          QStringLiteral(R"({"usageCode":458756,"modifiers":["control","hyper","shift"]})")},
         {"unregisterAll", "register Ctrl+Shift+A", "register Ctrl+Shift+V",
          "register Ctrl+Alt+V"},
         {"Ctrl+Shift+A", "Ctrl+Shift+V", "Ctrl+Alt+V"}},
        {"previous set to the show hotkey is removed; sequential stays",
         {{ctrlShiftV, ctrlAltV, ctrlShiftC}},
         {ctrlShiftC, ctrlAltV, ctrlShiftC},
         {"unregister Ctrl+Shift+V"},
         {"Ctrl+Shift+C", "-", "Ctrl+Alt+V"}},
        {"sequential equal to previous: only previous",
         {},
         {ctrlShiftV, ctrlShiftV, ctrlShiftC},
         {"unregisterAll", "register Ctrl+Shift+C", "register Ctrl+Shift+V"},
         {"Ctrl+Shift+C", "Ctrl+Shift+V", "-"}},
        {"all three equal: only show",
         {},
         {ctrlAltV, ctrlAltV, ctrlAltV},
         {"unregisterAll", "register Ctrl+Alt+V"},
         {"Ctrl+Alt+V", "-", "-"}},
        {"an unchanged hotkey makes no call at all (modifier order does not count)",
         {{ctrlShiftV, ctrlAltV, ctrlShiftC}},
         {QStringLiteral(R"({"usageCode":458777,"modifiers":["shift","control","shift"]})"),
          ctrlAltV, ctrlShiftC},
         {},
         {"Ctrl+Shift+C", "Ctrl+Shift+V", "Ctrl+Alt+V"}},
        {"show takes previous' combination: tried while previous still holds it",
         {{ctrlShiftV, ctrlAltV, ctrlShiftC}},
         {ctrlShiftV, ctrlAltV, ctrlShiftV},
         {"unregister Ctrl+Shift+C", "register Ctrl+Shift+V", "unregister Ctrl+Shift+V"},
         {"Ctrl+Shift+V", "-", "Ctrl+Alt+V"}},
        {"sequential compared with what previous wants, previous given up to show",
         {{ctrlShiftV, ctrlAltX, ctrlShiftC}},
         {ctrlShiftC, ctrlShiftC, ctrlShiftC},
         {"unregister Ctrl+Shift+V", "unregister Ctrl+Alt+X"},
         {"Ctrl+Shift+C", "-", "-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeGlobalHotkeys caseFacility;
        HotkeyHelper caseHelper(caseFacility, {});
        for (const Texts &t : c.before)
            runTask(caseHelper.applyHotkeys(t.previous, t.sequential, t.show));
        caseFacility.calls.clear();

        runTask(caseHelper.applyHotkeys(c.texts.previous, c.texts.sequential, c.texts.show));

        EXPECT_EQ(caseFacility.calls, c.calls);
        QStringList registered;
        for (const auto *r : {&caseHelper.registeredShowMainHotkey(),
                              &caseHelper.registeredPastePreviousHotkey(),
                              &caseHelper.registeredPasteSequentialHotkey()})
            registered << (*r ? hotkeyText(**r) : QStringLiteral("-"));
        EXPECT_EQ(registered, c.registered);
    }
}

TEST_F(HotkeyHelperTest, SuspendingLetsGoOfAllThreeAndTheNextApplyTakesTheStoredOnes)
{
    // Custom hotkeys: none of the defaults may be taken while they are suspended.
    const Texts custom{ctrlAltX, QStringLiteral(R"({"usageCode":458767,"modifiers":["meta"]})"),
                       QStringLiteral(R"({"usageCode":458764,"modifiers":["alt","control"]})")};
    apply(custom);
    facility.calls.clear();
    runTask(helper.suspendHotkeys());
    EXPECT_EQ(facility.calls, (QStringList{"unregister Ctrl+Alt+I", "unregister Ctrl+Alt+X",
                                           "unregister Meta+L"}));
    EXPECT_EQ(registeredTexts(), (QStringList{"-", "-", "-"}));
    EXPECT_FALSE(facility.press(QStringLiteral("Ctrl+Alt+I")));
    EXPECT_EQ(window.toggles, 0);

    facility.calls.clear();
    apply(custom);
    EXPECT_EQ(facility.calls, (QStringList{"register Ctrl+Alt+I", "register Ctrl+Alt+X",
                                           "register Meta+L"}));
    EXPECT_TRUE(facility.press(QStringLiteral("Ctrl+Alt+I")));
    EXPECT_EQ(window.toggles, 1);
}

TEST_F(HotkeyHelperTest, ARefusedRegistrationIsLoggedAndTriedAgainNextTime)
{
    LogCapture log;
    facility.refused = {QStringLiteral("Ctrl+Alt+V")};
    apply({ctrlShiftV, ctrlAltV, ctrlShiftC});
    EXPECT_EQ(registeredTexts(), (QStringList{"Ctrl+Shift+C", "Ctrl+Shift+V", "-"}));
    ASSERT_EQ(log.messages(QStringLiteral("HotkeyHelper")),
              QStringList{QStringLiteral("Failed to register hotkey: Ctrl+Alt+V")});
    EXPECT_EQ(log.records().last().level, LogLevel::Warning);
    EXPECT_TRUE(log.records().last().error.has_value());

    facility.refused.clear();
    facility.calls.clear();
    apply({ctrlShiftV, ctrlAltV, ctrlShiftC});
    EXPECT_EQ(facility.calls, QStringList{QStringLiteral("register Ctrl+Alt+V")});
    EXPECT_EQ(registeredTexts(), (QStringList{"Ctrl+Shift+C", "Ctrl+Shift+V", "Ctrl+Alt+V"}));
}

TEST_F(HotkeyHelperTest, FailedUnregistersAreLoggedAndForgotten)
{
    LogCapture log;
    facility.failing = {QStringLiteral("unregisterAll")};
    apply({ctrlShiftV, ctrlAltV, ctrlShiftC});
    apply({ctrlShiftV, ctrlAltV, ctrlShiftC});
    EXPECT_EQ(facility.calls.count(QStringLiteral("unregisterAll")), 1) << "once per run";
    EXPECT_EQ(registeredTexts(), (QStringList{"Ctrl+Shift+C", "Ctrl+Shift+V", "Ctrl+Alt+V"}));

    facility.failing = {QStringLiteral("unregister")};
    apply({ctrlShiftC, ctrlAltV, ctrlShiftC});
    EXPECT_FALSE(helper.registeredPastePreviousHotkey()) << "forgotten after a failed unregister";
    EXPECT_EQ(log.messages(QStringLiteral("HotkeyHelper")),
              (QStringList{QStringLiteral("Failed to unregister hotkeys on init"),
                           QStringLiteral("Failed to unregister hotkey: Ctrl+Shift+V")}));
}

TEST_F(HotkeyHelperTest, KeyDownRunsTheActionsAndTheShowHotkeyIgnoresSlides)
{
    apply({ctrlShiftV, ctrlAltV, ctrlShiftC});
    window.animating = true;
    ASSERT_TRUE(facility.press(QStringLiteral("Ctrl+Shift+C")));
    ASSERT_TRUE(facility.press(QStringLiteral("Ctrl+Shift+V")));
    ASSERT_TRUE(facility.press(QStringLiteral("Ctrl+Alt+V")));
    ASSERT_TRUE(facility.press(QStringLiteral("Ctrl+Alt+V")));
    EXPECT_EQ(window.toggles, 1);
    EXPECT_EQ(previousPastes, 1);
    EXPECT_EQ(sequentialPastes, 2);
}

TEST(HotkeyText, ReadsAsPeopleWriteHotkeys)
{
    const struct {
        qint64 key;
        QList<ModifierKey> modifiers;
        const char *text;
    } cases[] = {
        {458777, {ModifierKey::shift, ModifierKey::control}, "Ctrl+Shift+V"},
        {458777, {ModifierKey::alt, ModifierKey::control, ModifierKey::alt}, "Ctrl+Alt+V"},
        {keyboardUsageCode(0x1F), {ModifierKey::meta}, "Meta+2"},
        {keyboardUsageCode(0x3E), {}, "F5"},
        {keyboardUsageCode(0x2C), {ModifierKey::fn, ModifierKey::capsLock}, "CapsLock+Fn+Space"},
        {12, {ModifierKey::control}, "Ctrl+12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hotkeyText(Hotkey::create(c.key, c.modifiers)), QLatin1String(c.text));
}

}  // namespace
}  // namespace ostrel::test
