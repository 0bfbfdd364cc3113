#include "core/storage/history_box_store.h"
#include "core/storage/persistence_service.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/settings_store_access.h"
#include "i18n/locale_settings.h"
#include "tests/support/coro_test.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ostrel {
namespace {

using test::runTask;
using S = SettingsState;

QJsonObject fileObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString b(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The side effects of the setters, recorded in one list with what the state and the file held
// when each ran; any of them can be told to fail.
class RecordingEffects : public EdgeTriggerControl, public WindowDocking, public HotkeyRegistration {
public:
    QStringList calls;
    std::function<QString()> snapshot = [] { return QString(); };

    QCoro::Task<void> updateEdgeTrigger(bool enabled, bool windowOnRight) override
    {
        calls << QStringLiteral("updateEdgeTrigger(%1, %2) %3")
                     .arg(b(enabled), b(windowOnRight), snapshot());
        co_return;
    }
    QCoro::Task<void> dockWindow(bool animate) override
    {
        calls << QStringLiteral("dockWindow(%1) %2").arg(b(animate), snapshot());
        co_return;
    }
    QCoro::Task<void> applyHotkeys(QString previous, QString sequential, QString show) override
    {
        calls << QStringLiteral("applyHotkeys(%1, %2, %3)").arg(previous, sequential, show);
        co_return;
    }

    SettingsEffects effects() { return {this, this, this}; }
};

struct RootContext : ScreenContext {
    bool mounted = true;
    bool isMounted() const override { return mounted; }
    void showErrorMessage(const QString &) override {}
};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reads of "window_side" follow the current language; start from English.
        runTask(chooseAppLocale(AppLocale::en));
    }

    QString filePath() const { return settingsFilePath(dir.path()); }
    QJsonObject file() const { return fileObject(filePath()); }

    // Writes the settings file that the next store opens with.
    void storeFile(const QJsonObject &members)
    {
        QFile f(filePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(members).toJson());
        f.close();
        store = SettingsStore::open(filePath());
    }

    SettingsNotifier &makeNotifier()
    {
        notifier = std::make_unique<SettingsNotifier>(SettingsAccess(*store), effects.effects());
        effects.snapshot = [this] {
            return QStringLiteral("[state side %1, edge %2; file side %3, edge %4]")
                .arg(b(notifier->state().windowOnRight), b(notifier->state().edgeTrigger),
                     file().value(QStringLiteral("ostrel.window_side")).toVariant().toString(),
                     file().value(QStringLiteral("ostrel.edge_trigger")).toVariant().toString());
        };
        return *notifier;
    }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store = SettingsStore::open(settingsFilePath(dir.path()));
    RecordingEffects effects;
    std::unique_ptr<SettingsNotifier> notifier;
};

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(SettingsTest, AFirstStartWritesExactlyTheFiveDefaultsAndASecondStartNothing)
{
    runTask(openSettings(dir.path()));
    const QJsonObject first = file();
    EXPECT_EQ(first.size(), 5);
    EXPECT_EQ(first.value(QStringLiteral("ostrel.version")).toInteger(), 1);
    EXPECT_EQ(first.value(QStringLiteral("ostrel.history_encryption")), QJsonValue(true));
    // The platform's own hotkeys: on Linux none of the terminals' Ctrl+Shift+C and Ctrl+Shift+V.
    EXPECT_EQ(first.value(QStringLiteral("ostrel.show_hotkey_main")).toString(),
              platformHotkeyDefaults().showMainJson);
    EXPECT_EQ(first.value(QStringLiteral("ostrel.paste_previous_hotkey")).toString(),
              platformHotkeyDefaults().pastePreviousJson);
    EXPECT_EQ(first.value(QStringLiteral("ostrel.paste_sequential_hotkey")).toString(),
              platformHotkeyDefaults().pasteSequentialJson);

    // Every write replaces the file; no new file means no write.
    const ino_t written = inodeOf(filePath());
    ASSERT_NE(written, 0u);
    runTask(openSettings(dir.path()));
    EXPECT_EQ(inodeOf(filePath()), written);
    EXPECT_EQ(file(), first);
}

TEST_F(SettingsTest, OnlyTheMissingDefaultsAreWrittenAndStoredChoicesStay)
{
    storeFile({{QStringLiteral("ostrel.history_encryption"), false},
               {QStringLiteral("ostrel.show_hotkey_main"), QStringLiteral("{}")}});
    runTask(writeMissingDefaults(*store));
    const QJsonObject members = file();
    EXPECT_EQ(members.size(), 5);
    EXPECT_EQ(members.value(QStringLiteral("ostrel.history_encryption")), QJsonValue(false));
    EXPECT_EQ(members.value(QStringLiteral("ostrel.show_hotkey_main")).toString(),
              QStringLiteral("{}"));
}

TEST_F(SettingsTest, TheStartAppliesTheStoredLanguageOrFollowsTheSystem)
{
    storeFile({{QStringLiteral("ostrel.locale"), QStringLiteral("zh-Hant")}});
    runTask(openSettings(dir.path()));
    EXPECT_EQ(currentAppLocale(), AppLocale::zhHant);
    EXPECT_FALSE(LocaleSettings::shared().followDevice());
    EXPECT_EQ(SettingsAccess(*SettingsStore::open(filePath())).read<&S::locale>(),
              AppLocale::zhHant);

    storeFile({{QStringLiteral("ostrel.locale"), QStringLiteral("EN")}});
    runTask(openSettings(dir.path()));
    EXPECT_EQ(currentAppLocale(), AppLocale::en);
    EXPECT_FALSE(LocaleSettings::shared().followDevice());

    storeFile({});
    runTask(openSettings(dir.path()));
    EXPECT_TRUE(LocaleSettings::shared().followDevice());
    EXPECT_EQ(currentAppLocale(), LocaleSettings::shared().deviceAppLocale());
}

TEST_F(SettingsTest, ADamagedFileStartsFromTheDefaults)
{
    QFile f(filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"ostrel.theme_mode\": \"dark\", ");
    f.close();
    test::LogCapture log;
    std::unique_ptr<SettingsStore> opened = runTask(openSettings(dir.path()));
    EXPECT_EQ(file().size(), 5);
    EXPECT_EQ(loadSettingsState(SettingsAccess(*opened)), SettingsState{});
}

struct ReadCase {
    QJsonObject members;
    std::function<void(const SettingsAccess &)> check;
};

TEST_F(SettingsTest, ReadsTakeTheirDefaultsAndOddStoredTextsNameNothing)
{
    const ReadCase cases[] = {
        {{}, [](const SettingsAccess &s) {
             EXPECT_EQ(loadSettingsState(s), SettingsState{});
             EXPECT_FALSE(s.readWindowWidth());
         }},
        {{{"ostrel.theme_mode", "dark"}},
         [](const SettingsAccess &s) { EXPECT_EQ(s.read<&S::themeMode>(), ThemeMode::dark); }},
        {{{"ostrel.theme_mode", "light"}},
         [](const SettingsAccess &s) { EXPECT_EQ(s.read<&S::themeMode>(), ThemeMode::light); }},
        {{{"ostrel.theme_mode", "Dark"}},
         [](const SettingsAccess &s) { EXPECT_EQ(s.read<&S::themeMode>(), ThemeMode::system); }},
        {{{"ostrel.theme_mode", "purple"}},
         [](const SettingsAccess &s) { EXPECT_EQ(s.read<&S::themeMode>(), ThemeMode::system); }},
        {{{"ostrel.locale", "fr"}},
         [](const SettingsAccess &s) { EXPECT_EQ(s.read<&S::locale>(), AppLocale::fr); }},
        {{{"ostrel.locale", "zh"}},
         [](const SettingsAccess &s) { EXPECT_FALSE(s.read<&S::locale>()); }},
        {{{"ostrel.locale", "klingon"}},
         [](const SettingsAccess &s) { EXPECT_FALSE(s.read<&S::locale>()); }},
        {{{"ostrel.primary_color", qint64(0xFF607D8B)}},
         [](const SettingsAccess &s) {
             const QColor color = *s.read<&S::primaryColor>();
             EXPECT_EQ(color.alpha(), 0xFF);
             EXPECT_EQ(color.red(), 0x60);
             EXPECT_EQ(color.green(), 0x7D);
             EXPECT_EQ(color.blue(), 0x8B);
         }},
        {{{"ostrel.history_depth", 10000}, {"ostrel.window_width", 512.5}},
         [](const SettingsAccess &s) {
             EXPECT_EQ(s.read<&S::historyDepth>(), 10000);
             EXPECT_EQ(s.readWindowWidth(), 512.5);
         }},
        {{{"ostrel.show_hotkey_main", "garbage"}},
         [](const SettingsAccess &s) {
             EXPECT_EQ(s.read<&S::showHotkeyMain>(), QStringLiteral("garbage"));
         }},
    };
    for (const ReadCase &c : cases) {
        storeFile(c.members);
        c.check(SettingsAccess(*store));
    }
}

TEST_F(SettingsTest, AStoredValueOfTheWrongTypeFailsItsReadAndTheStateTakesTheDefault)
{
    storeFile({{QStringLiteral("ostrel.history_depth"), QStringLiteral("lots")},
               {QStringLiteral("ostrel.keep_on_top"), true}});
    const SettingsAccess settings(*store);
    EXPECT_THROW(settings.read<&S::historyDepth>(), SettingsTypeError);
    test::LogCapture log;
    const SettingsState state = loadSettingsState(settings);
    EXPECT_EQ(state.historyDepth, 200);
    EXPECT_TRUE(state.keepOnTop);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral(
                               "PersistenceService/WARNING: Failed to read a setting, using its "
                               "default: Settings value \"history_depth\" is not an integer")});
}

TEST_F(SettingsTest, WithoutAStoredSideOnlyArabicPutsTheWindowLeft)
{
    const SettingsAccess settings(*store);
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        runTask(chooseAppLocale(locale));
        EXPECT_EQ(settings.read<&S::windowOnRight>(), locale != AppLocale::ar)
            << locale.tag().toStdString();
    }
    runTask(SettingsAccess(*store).save<&S::windowOnRight>(true));
    runTask(chooseAppLocale(AppLocale::ar));
    EXPECT_TRUE(settings.read<&S::windowOnRight>());
}

TEST_F(SettingsTest, TheSeedColourRoundTripsAndNoneRemovesTheKey)
{
    SettingsNotifier &n = makeNotifier();
    runTask(n.set<&S::primaryColor>(QColor::fromRgba(0xFF607D8B)));
    EXPECT_EQ(file().value(QStringLiteral("ostrel.primary_color")).toInteger(), 4284513675LL);
    EXPECT_EQ(n.state().primaryColor, QColor::fromRgba(0xFF607D8B));
    EXPECT_EQ(SettingsAccess(*store).read<&S::primaryColor>(), n.state().primaryColor);

    // A colour of another model is stored by its 8-bit channels and equals its ARGB form.
    runTask(n.set<&S::primaryColor>(QColor::fromRgba(0xFF607D8B).toHsv()));
    EXPECT_EQ(n.state().primaryColor, QColor::fromRgba(0xFF607D8B));

    runTask(n.set<&S::primaryColor>(std::nullopt));
    EXPECT_FALSE(file().contains(QStringLiteral("ostrel.primary_color")));
    EXPECT_FALSE(n.state().primaryColor);
    EXPECT_FALSE(SettingsAccess(*store).read<&S::primaryColor>());
}

TEST_F(SettingsTest, TheLanguageIsStoredByTagAndNoneRemovesIt)
{
    SettingsNotifier &n = makeNotifier();
    runTask(n.set<&S::locale>(AppLocale::zhHant));
    EXPECT_EQ(file().value(QStringLiteral("ostrel.locale")).toString(), QStringLiteral("zh-Hant"));
    EXPECT_EQ(n.state().locale, AppLocale::zhHant);
    runTask(n.set<&S::locale>(std::nullopt));
    EXPECT_FALSE(file().contains(QStringLiteral("ostrel.locale")));
    EXPECT_FALSE(n.state().locale);
    EXPECT_FALSE(SettingsAccess(*store).read<&S::locale>());
}

struct SetterCase {
    const char *name;
    std::function<QCoro::Task<void>(SettingsNotifier &)> set;
    const char *key;
    QJsonValue stored;
    std::function<bool(const SettingsState &)> changed;
};

TEST_F(SettingsTest, EachSetterSavesItsKeyThenChangesItsFieldOnly)
{
    const SetterCase cases[] = {
        {"themeMode", [](SettingsNotifier &n) { return n.set<&S::themeMode>(ThemeMode::dark); },
         "theme_mode", "dark", [](const SettingsState &s) { return s.themeMode == ThemeMode::dark; }},
        {"historyDepth", [](SettingsNotifier &n) { return n.set<&S::historyDepth>(10); },
         "history_depth", 10, [](const SettingsState &s) { return s.historyDepth == 10; }},
        {"historyEncryption", [](SettingsNotifier &n) { return n.set<&S::historyEncryption>(false); },
         "history_encryption", false, [](const SettingsState &s) { return !s.historyEncryption; }},
        {"autostart", [](SettingsNotifier &n) { return n.set<&S::autostart>(false); },
         "autostart", false, [](const SettingsState &s) { return !s.autostart; }},
        {"showNotifications", [](SettingsNotifier &n) { return n.set<&S::showNotifications>(false); },
         "show_notifications", false, [](const SettingsState &s) { return !s.showNotifications; }},
        {"notificationSound", [](SettingsNotifier &n) { return n.set<&S::notificationSound>(true); },
         "notification_sound", true, [](const SettingsState &s) { return s.notificationSound; }},
        {"preserveFormatting", [](SettingsNotifier &n) { return n.set<&S::preserveFormatting>(true); },
         "preserve_formatting", true, [](const SettingsState &s) { return s.preserveFormatting; }},
        {"ignoreImages", [](SettingsNotifier &n) { return n.set<&S::ignoreImages>(true); },
         "ignore_images", true, [](const SettingsState &s) { return s.ignoreImages; }},
        {"ignoreFiles", [](SettingsNotifier &n) { return n.set<&S::ignoreFiles>(true); },
         "ignore_files", true, [](const SettingsState &s) { return s.ignoreFiles; }},
        {"keepOnTop", [](SettingsNotifier &n) { return n.set<&S::keepOnTop>(true); },
         "keep_on_top", true, [](const SettingsState &s) { return s.keepOnTop; }},
        {"slideAnimation", [](SettingsNotifier &n) { return n.set<&S::slideAnimation>(false); },
         "slide_animation", false, [](const SettingsState &s) { return !s.slideAnimation; }},
    };
    for (const SetterCase &c : cases) {
        storeFile({});
        SettingsNotifier &n = makeNotifier();
        const SettingsState before = n.state();
        QSignalSpy changes(&n, &NotifierBase::stateChanged);
        runTask(c.set(n));
        EXPECT_EQ(file().size(), 1) << c.name;
        EXPECT_EQ(file().value(QStringLiteral("ostrel.") + QLatin1String(c.key)), c.stored) << c.name;
        EXPECT_TRUE(c.changed(n.state())) << c.name;
        EXPECT_EQ(changes.size(), 1) << c.name;
        EXPECT_TRUE(effects.calls.isEmpty()) << c.name;
        // Everything else as before, and the state is what a fresh load reads.
        EXPECT_EQ(loadSettingsState(SettingsAccess(*store)), n.state()) << c.name;
        EXPECT_NE(before, n.state()) << c.name;
    }
}

TEST_F(SettingsTest, TheEdgeTriggerIsUpdatedAfterTheSaveAndTheState)
{
    SettingsNotifier &n = makeNotifier();
    runTask(n.setEdgeTrigger(false));
    EXPECT_EQ(effects.calls, QStringList{QStringLiteral(
                                 "updateEdgeTrigger(false, true) [state side true, edge false; "
                                 "file side , edge false]")});
}

TEST_F(SettingsTest, ANewWindowSideDocksTheWindowThenMovesTheEdgeTrigger)
{
    SettingsNotifier &n = makeNotifier();
    runTask(n.setWindowOnRight(false));
    EXPECT_EQ(effects.calls,
              (QStringList{
                  QStringLiteral("dockWindow(true) [state side false, edge true; file side false, "
                                 "edge ]"),
                  QStringLiteral("updateEdgeTrigger(true, false) [state side false, edge true; "
                                 "file side false, edge ]"),
              }));
}

TEST_F(SettingsTest, TheCurrentWindowSideSavesNothingAndDocksNothing)
{
    SettingsNotifier &n = makeNotifier();
    QSignalSpy changes(&n, &NotifierBase::stateChanged);
    runTask(n.setWindowOnRight(true));
    EXPECT_FALSE(QFile::exists(filePath()));
    EXPECT_TRUE(effects.calls.isEmpty());
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(SettingsTest, TheHotkeysStoredByAnEarlierVersionAreNotRewritten)
{
    // A user of a version that wrote the Windows combinations everywhere keeps them, as well
    // as one that is stored empty.
    const QJsonObject stored{
        {QStringLiteral("ostrel.version"), 1},
        {QStringLiteral("ostrel.show_hotkey_main"), windowsHotkeyDefaults().showMainJson},
        {QStringLiteral("ostrel.paste_previous_hotkey"), windowsHotkeyDefaults().pastePreviousJson},
        {QStringLiteral("ostrel.paste_sequential_hotkey"), QString()},
    };
    storeFile(stored);
    runTask(openSettings(dir.path()));
    const QJsonObject after = file();
    for (const QString &key : stored.keys())
        EXPECT_EQ(after.value(key), stored.value(key)) << qPrintable(key);
}

TEST_F(SettingsTest, AHotkeyIsStoredSortedAndSystemWideThenAllThreeAreApplied)
{
    SettingsNotifier &n = makeNotifier();
    Hotkey recorded = Hotkey::create(458758, {ModifierKey::shift, ModifierKey::control});
    recorded.scope = HotkeyScope::inApp;
    runTask(n.setShowHotkeyMain(recorded));
    const QString json = QStringLiteral(R"({"usageCode":458758,"modifiers":["control","shift"]})");
    EXPECT_EQ(file().value(QStringLiteral("ostrel.show_hotkey_main")).toString(), json);
    EXPECT_EQ(n.state().showHotkeyMain, json);

    runTask(n.setPasteSequentialHotkey(
        Hotkey::create(458777, {ModifierKey::control, ModifierKey::alt})));
    const QString sequential =
        QStringLiteral(R"({"usageCode":458777,"modifiers":["alt","control"]})");
    EXPECT_EQ(n.state().pasteSequentialHotkey, sequential);

    runTask(n.setPastePreviousHotkey(Hotkey::create(458761, {ModifierKey::meta})));
    const QString previous = QStringLiteral(R"({"usageCode":458761,"modifiers":["meta"]})");
    EXPECT_EQ(file().value(QStringLiteral("ostrel.paste_previous_hotkey")).toString(), previous);

    EXPECT_EQ(effects.calls,
              (QStringList{
                  QStringLiteral("applyHotkeys(%1, %2, %3)")
                      .arg(defaultPastePreviousHotkeyJson(), defaultPasteSequentialHotkeyJson(), json),
                  QStringLiteral("applyHotkeys(%1, %2, %3)")
                      .arg(defaultPastePreviousHotkeyJson(), sequential, json),
                  QStringLiteral("applyHotkeys(%1, %2, %3)").arg(previous, sequential, json),
              }));
}

TEST_F(SettingsTest, StoringTheValueAlreadyPresentNotifiesNobody)
{
    SettingsNotifier &n = makeNotifier();
    QSignalSpy changes(&n, &NotifierBase::stateChanged);
    runTask(n.set<&S::keepOnTop>(false));
    runTask(n.set<&S::themeMode>(ThemeMode::system));
    runTask(n.setShowHotkeyMain(parseHotkey(defaultShowHotkeyJson(), defaultShowHotkey())));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(file().value(QStringLiteral("ostrel.keep_on_top")), QJsonValue(false));
}

TEST_F(SettingsTest, AFailedSaveKeepsTheOldStateAndSkipsTheSideEffect)
{
    SettingsNotifier &n = makeNotifier();
    const QString folder = dir.path();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QSignalSpy changes(&n, &NotifierBase::stateChanged);
    EXPECT_THROW(runTask(n.set<&S::historyDepth>(20)), SettingsStoreError);
    EXPECT_THROW(runTask(n.setEdgeTrigger(false)), SettingsStoreError);
    EXPECT_THROW(runTask(n.setWindowOnRight(false)), SettingsStoreError);
    EXPECT_THROW(runTask(n.setShowHotkeyMain(defaultPasteSequentialHotkey())), SettingsStoreError);
    EXPECT_EQ(n.state(), SettingsState{});
    EXPECT_EQ(changes.size(), 0);
    EXPECT_TRUE(effects.calls.isEmpty());
    QFile::remove(folder);
}

TEST_F(SettingsTest, WithoutDesktopServicesTheSettersStillSaveAndChange)
{
    SettingsNotifier n(SettingsAccess(*store), SettingsEffects{});
    runTask(n.setWindowOnRight(false));
    runTask(n.setEdgeTrigger(false));
    runTask(n.setShowHotkeyMain(defaultPastePreviousHotkey()));
    EXPECT_FALSE(n.state().windowOnRight);
    EXPECT_FALSE(n.state().edgeTrigger);
    EXPECT_EQ(file().size(), 3);
}

TEST_F(SettingsTest, TheProviderReadsThePersistenceServicesStore)
{
    Container container;
    EXPECT_THROW(container.read(settingsProvider), ProviderError);
    runTask(SettingsAccess(*store).save<&S::keepOnTop>(true));
    std::shared_ptr<SettingsStore> shared = std::move(store);
    PersistenceService persistence(shared, dir.filePath(QStringLiteral("images")), nullptr,
                                   std::nullopt, false);
    container.supply(persistenceProvider, &persistence);
    container.supply(windowDockingProvider, static_cast<WindowDocking *>(&effects));
    SettingsNotifier &n = container.read(settingsProvider);
    EXPECT_TRUE(n.state().keepOnTop);
    runTask(n.set<&S::slideAnimation>(false));
    runTask(n.setWindowOnRight(false));

    // The window slide's reads: the settings while the root context is mounted, else true.
    EXPECT_TRUE(isSlideAnimationEnabled(container));
    EXPECT_TRUE(isWindowOnRight(container));
    RootContext root;
    container.supply(rootContextProvider, static_cast<ScreenContext *>(&root));
    EXPECT_FALSE(isSlideAnimationEnabled(container));
    EXPECT_FALSE(isWindowOnRight(container));
    root.mounted = false;
    EXPECT_TRUE(isSlideAnimationEnabled(container));
    EXPECT_TRUE(isWindowOnRight(container));
    ASSERT_EQ(effects.calls.size(), 1);
    EXPECT_TRUE(effects.calls.first().startsWith(QStringLiteral("dockWindow(true)")));
}

TEST(SettingsStateTest, EqualFieldsMakeEqualStatesAndCopiesTellLeftOutFromNone)
{
    const SettingsState base;
    EXPECT_EQ(base, SettingsState{});
    EXPECT_EQ(qHash(base), qHash(SettingsState{}));

    const SettingsState coloured = base.copyWith(
        {.primaryColor = QColor::fromRgba(0xFF607D8B), .locale = AppLocale::de, .keepOnTop = true});
    EXPECT_NE(coloured, base);
    EXPECT_NE(qHash(coloured), qHash(base));
    // Left out keeps; given as none clears.
    EXPECT_EQ(coloured.copyWith({.historyDepth = 300}).primaryColor, coloured.primaryColor);
    EXPECT_EQ(coloured.copyWith({.historyDepth = 300}).locale, AppLocale::de);
    EXPECT_FALSE(coloured.copyWith({.primaryColor = std::optional<QColor>()}).primaryColor);
    EXPECT_FALSE(coloured.copyWith({.locale = std::optional<AppLocale>()}).locale);
    EXPECT_EQ(coloured.copyWith({.primaryColor = std::optional<QColor>()}).locale, AppLocale::de);
    EXPECT_EQ(coloured.copyWith({}), coloured);
}

TEST(SettingsStateTest, TheMapperNamesEveryFieldInOrder)
{
    const SettingsState state =
        SettingsState{}.copyWith({.primaryColor = QColor::fromRgba(0xFF607D8B),
                                  .locale = AppLocale::zhHant, .historyDepth = 42});
    EXPECT_EQ(state.toString(),
              QStringLiteral(
                  "SettingsState(themeMode: ThemeMode.system, primaryColor: Color(0xff607d8b), "
                  "locale: AppLocale.zhHant, historyDepth: 42, historyEncryption: true, "
                  "autostart: true, showNotifications: true, notificationSound: false, "
                  "preserveFormatting: false, ignoreImages: false, ignoreFiles: false, "
                  "keepOnTop: false, edgeTrigger: true, slideAnimation: true, windowOnRight: true, "
                  "showHotkeyMain: ")
                  + defaultShowHotkeyJson() + QStringLiteral(", pastePreviousHotkey: ")
                  + defaultPastePreviousHotkeyJson() + QStringLiteral(", pasteSequentialHotkey: ")
                  + defaultPasteSequentialHotkeyJson() + QLatin1Char(')'));
    const QVariantMap map = state.toMap();
    EXPECT_EQ(map.size(), 18);
    EXPECT_EQ(map.value(QStringLiteral("themeMode")).toString(), QStringLiteral("system"));
    EXPECT_EQ(map.value(QStringLiteral("primaryColor")).toLongLong(), 4284513675LL);
    EXPECT_EQ(map.value(QStringLiteral("locale")).toString(), QStringLiteral("zh-Hant"));
    EXPECT_EQ(map.value(QStringLiteral("historyDepth")).toLongLong(), 42);
    EXPECT_TRUE(SettingsState{}.toMap().value(QStringLiteral("locale")).isNull());
}

}  // namespace
}  // namespace ostrel
