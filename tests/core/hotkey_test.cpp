#include "core/records/hotkey.h"
#include "core/records/hotkey_keys.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using M = ModifierKey;

TEST(HotkeyJsonTest, UsageCodeFirstThenTheModifierNamesSortedWithoutBlanks)
{
    const std::pair<Hotkey, const char *> cases[] = {
        {Hotkey::create(458758, {M::shift, M::control}),
         R"({"usageCode":458758,"modifiers":["control","shift"]})"},
        {Hotkey::create(458777, {M::control, M::alt}),
         R"({"usageCode":458777,"modifiers":["alt","control"]})"},
        {Hotkey::create(458792, {M::shift, M::meta, M::fn, M::control, M::capsLock, M::alt}),
         R"({"usageCode":458792,"modifiers":["alt","capsLock","control","fn","meta","shift"]})"},
        {Hotkey::create(458810, {}), R"({"usageCode":458810,"modifiers":[]})"},
    };
    for (const auto &[hotkey, json] : cases)
        EXPECT_EQ(hotkeyToJson(hotkey), QLatin1String(json));
}

TEST(HotkeyJsonTest, TheDefaultsAreWrittenAsTheyStand)
{
    const struct {
        const HotkeyDefaults &defaults;
        const char *show, *previous, *sequential;
    } cases[] = {
        {windowsHotkeyDefaults(), R"({"usageCode":458758,"modifiers":["control","shift"]})",
         R"({"usageCode":458777,"modifiers":["control","shift"]})",
         R"({"usageCode":458777,"modifiers":["control","alt"]})"},
        {linuxHotkeyDefaults(), R"({"usageCode":458758,"modifiers":["alt","control"]})",
         R"({"usageCode":458777,"modifiers":["alt","control","shift"]})",
         R"({"usageCode":458777,"modifiers":["alt","control"]})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.defaults.showMainJson, QLatin1String(c.show));
        EXPECT_EQ(c.defaults.pastePreviousJson, QLatin1String(c.previous));
        EXPECT_EQ(c.defaults.pasteSequentialJson, QLatin1String(c.sequential));
    }
}

TEST(HotkeyJsonTest, LinuxDefaultsLeaveTheTerminalsCopyAndPasteKeysAlone)
{
    const HotkeyDefaults &defaults = linuxHotkeyDefaults();
    QStringList texts;
    for (const QString &json :
         {defaults.showMainJson, defaults.pastePreviousJson, defaults.pasteSequentialJson})
        texts << hotkeyText(parseHotkey(json, {}));
    EXPECT_EQ(texts, (QStringList{"Ctrl+Alt+C", "Ctrl+Alt+Shift+V", "Ctrl+Alt+V"}));
}

TEST(HotkeyJsonTest, TheRecordDefaultsAreThePlatformsStoredTexts)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(&platformHotkeyDefaults(), &windowsHotkeyDefaults());
#else
    EXPECT_EQ(&platformHotkeyDefaults(), &linuxHotkeyDefaults());
#endif
    EXPECT_EQ(hotkeyToJson(defaultShowHotkey()), defaultShowHotkeyJson());
    EXPECT_EQ(hotkeyToJson(defaultPastePreviousHotkey()), defaultPastePreviousHotkeyJson());
    EXPECT_TRUE(sameHotkey(parseHotkey(defaultPasteSequentialHotkeyJson(), {}),
                           defaultPasteSequentialHotkey()));
}

struct ParseCase {
    const char *text;
    std::optional<QList<ModifierKey>> modifiers;  // none: the fallback
    qint64 key = 458758;
};

TEST(ParseHotkeyTest, AnythingButAnObjectWithAKeyGivesTheFallback)
{
    const ParseCase cases[] = {
        {"", std::nullopt},
        {"not json", std::nullopt},
        {"[458758]", std::nullopt},
        {"458758", std::nullopt},
        {R"({"modifiers":["control"]})", std::nullopt},
        {R"({"usageCode":"458758"})", std::nullopt},
        {R"({"usageCode":458758.5})", std::nullopt},
        {R"({"usageCode":12345})", std::nullopt},
        {R"({"usageCode":458752})", std::nullopt},   // page 7, reserved usage 0
        {R"({"usageCode":458917})", std::nullopt},   // page 7, reserved usage 0xA5
        {R"({"usageCode":786658})", std::nullopt},   // a consumer-page usage
        {R"({"usageCode":458758})", QList<ModifierKey>{}},
        {R"({"usageCode":458758,"modifiers":"control"})", QList<ModifierKey>{}},
        {R"({"usageCode":458758,"modifiers":["control","hyper","shift"]})",
         QList<ModifierKey>{M::control, M::shift}},
        {R"({"usageCode":458758,"modifiers":[1,"alt",null,{"a":1}]})", QList<ModifierKey>{M::alt}},
        {R"({"usageCode":458758,"modifiers":["shift","shift","Control"]})",
         QList<ModifierKey>{M::shift, M::shift}},
        {R"({ "modifiers" : ["meta"], "usageCode" : 458983 })", QList<ModifierKey>{M::meta}, 458983},
    };
    const Hotkey fallback = Hotkey::create(458777, {M::control, M::alt});
    for (const ParseCase &c : cases) {
        const Hotkey parsed = parseHotkey(QLatin1String(c.text), fallback);
        if (!c.modifiers) {
            EXPECT_EQ(parsed, fallback) << c.text;
            continue;
        }
        EXPECT_EQ(parsed.key, c.key) << c.text;
        EXPECT_EQ(parsed.modifiers, *c.modifiers) << c.text;
        EXPECT_EQ(parsed.scope, HotkeyScope::system) << c.text;
        EXPECT_NE(parsed.identifier, fallback.identifier) << c.text;
    }
}

TEST(ParseHotkeyTest, EachParseMakesAFreshRecord)
{
    const Hotkey a = parseHotkey(defaultShowHotkeyJson(), {});
    const Hotkey b = parseHotkey(defaultShowHotkeyJson(), {});
    EXPECT_FALSE(a.identifier.isEmpty());
    EXPECT_NE(a.identifier, b.identifier);
    EXPECT_TRUE(sameHotkey(a, b));
}

TEST(SameHotkeyTest, KeyAndModifierSetCountNotOrderRepetitionIdentifierOrScope)
{
    Hotkey a = Hotkey::create(458758, {M::control, M::shift});
    Hotkey b = Hotkey::create(458758, {M::shift, M::control, M::shift});
    b.scope = HotkeyScope::inApp;
    EXPECT_TRUE(sameHotkey(a, b));
    EXPECT_FALSE(sameHotkey(a, Hotkey::create(458759, {M::control, M::shift})));
    EXPECT_FALSE(sameHotkey(a, Hotkey::create(458758, {M::control})));
    EXPECT_FALSE(sameHotkey(a, Hotkey::create(458758, {M::control, M::shift, M::alt})));
}

TEST(WithSystemScopeTest, KeepsEverythingButTheScope)
{
    Hotkey recorded = Hotkey::create(458758, {M::meta});
    recorded.scope = HotkeyScope::inApp;
    const Hotkey system = withSystemScope(recorded);
    EXPECT_EQ(system.scope, HotkeyScope::system);
    EXPECT_EQ(system.identifier, recorded.identifier);
    EXPECT_EQ(system.key, recorded.key);
    EXPECT_EQ(system.modifiers, recorded.modifiers);
}

TEST(ModifierKeyTest, NamesRoundTripAndAreCaseSensitive)
{
    for (M m : {M::alt, M::capsLock, M::control, M::fn, M::meta, M::shift})
        EXPECT_EQ(modifierKeyFromName(modifierKeyName(m)), m);
    EXPECT_EQ(modifierKeyName(M::capsLock), QStringLiteral("capsLock"));
    EXPECT_FALSE(modifierKeyFromName(QStringLiteral("Shift")));
    EXPECT_FALSE(modifierKeyFromName(QStringLiteral("ctrl")));
}

TEST(KeyboardUsageTest, TheKeyboardPageNamesItsKeysAndNothingElse)
{
    const std::pair<int, const char *> named[] = {
        {0x04, "KeyA"}, {0x06, "KeyC"},      {0x19, "KeyV"},       {0x1D, "KeyZ"},
        {0x1E, "Digit1"}, {0x27, "Digit0"},  {0x28, "Enter"},      {0x3A, "F1"},
        {0x45, "F12"},  {0x4F, "ArrowRight"}, {0x68, "F13"},       {0x73, "F24"},
        {0xA4, "ExSel"}, {0xB0, "Numpad00"}, {0xDD, "NumpadHexadecimal"},
        {0xE0, "ControlLeft"}, {0xE7, "MetaRight"},
    };
    for (const auto &[usage, name] : named)
        EXPECT_EQ(keyboardKeyName(keyboardUsageCode(usage)), QLatin1String(name)) << usage;
    for (int usage : {0x00, 0x01, 0x03, 0xA5, 0xAF, 0xDE, 0xDF, 0xE8, 0xFFFF})
        EXPECT_FALSE(keyboardKeyName(keyboardUsageCode(usage))) << usage;
    EXPECT_FALSE(keyboardKeyName(0x00060006));
    EXPECT_FALSE(keyboardKeyName(0x00080006));
    EXPECT_FALSE(keyboardKeyName(-1));
}

}  // namespace
}  // namespace ostrel
