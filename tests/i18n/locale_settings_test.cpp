#include "i18n/app_translations.h"
#include "i18n/locale_settings.h"
#include "i18n/texts_provider.h"
#include "tests/i18n/fake_system_languages.h"
#include "tests/support/coro_test.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::FakeSystemLanguages;
using test::runTask;

// Waits until the spy holds `count` signals; a switch may finish before anyone waits for it.
bool hasSignals(QSignalSpy &spy, qsizetype count)
{
    while (spy.size() < count)
        if (!spy.wait(1000))
            return false;
    return true;
}

// A LocaleSettings of its own over a system whose languages the test sets.
class LocaleSettingsTest : public ::testing::Test {
protected:
    LocaleSettings &makeSettings(QStringList systemLanguages = {})
    {
        auto languages = std::make_unique<FakeSystemLanguages>(std::move(systemLanguages));
        system = languages.get();
        settings = std::make_unique<LocaleSettings>(std::move(languages));
        return *settings;
    }

    FakeSystemLanguages *system = nullptr;
    std::unique_ptr<LocaleSettings> settings;
};

TEST_F(LocaleSettingsTest, StartsWithEnglishOnlyAndNoCurrentLanguage)
{
    LocaleSettings &s = makeSettings();
    EXPECT_FALSE(s.currentLanguage());
    EXPECT_EQ(s.activeLocale(), AppLocale::en);
    EXPECT_EQ(s.activeTranslations()->translationInfo().locale, AppLocale::en);
    EXPECT_TRUE(s.translations(AppLocale::en));
    EXPECT_FALSE(s.translations(AppLocale::fr));
    EXPECT_FALSE(s.followDevice());
}

struct StoredTagCase {
    const char *tag;
    AppLocale expected;
};

TEST_F(LocaleSettingsTest, AStoredTagAlwaysSelectsItsLanguageAndOddTagsSelectEnglish)
{
    const StoredTagCase cases[] = {
        {"zh-Hant", AppLocale::zhHant}, {"zh-Hans", AppLocale::zhHans}, {"zh", AppLocale::zhHans},
        {"pt-BR", AppLocale::pt},       {"de_AT", AppLocale::de},       {"ar", AppLocale::ar},
        {"xx", AppLocale::en},          {"EN", AppLocale::en},          {"", AppLocale::en},
    };
    for (const StoredTagCase &c : cases) {
        LocaleSettings &s = makeSettings({QStringLiteral("fr-FR")});
        runTask(s.switchToDeviceLocale());
        ASSERT_TRUE(s.followDevice());
        EXPECT_EQ(runTask(s.switchLocaleByTag(QLatin1String(c.tag), false)), c.expected) << c.tag;
        EXPECT_EQ(s.activeLocale(), c.expected) << c.tag;
        EXPECT_TRUE(s.translations(c.expected)) << c.tag;
        EXPECT_FALSE(s.followDevice()) << c.tag;
    }
}

struct DeviceCase {
    QStringList system;
    AppLocale expected;
};

TEST_F(LocaleSettingsTest, TheSystemsFirstPreferredLanguageChoosesWithoutAStoredTag)
{
    const DeviceCase cases[] = {
        // What the toolkit reports for zh_TW, zh_HK, zh_MO, zh_CN and zh_SG systems.
        {{QStringLiteral("zh-TW")}, AppLocale::zhHant},
        {{QStringLiteral("zh-Hant-TW"), QStringLiteral("zh-TW")}, AppLocale::zhHant},
        {{QStringLiteral("zh-Hant-HK"), QStringLiteral("zh-HK")}, AppLocale::zhHant},
        {{QStringLiteral("zh-HK")}, AppLocale::zhHant},
        {{QStringLiteral("zh-MO")}, AppLocale::zhHant},
        {{QStringLiteral("zh-Hant")}, AppLocale::zhHant},
        {{QStringLiteral("zh-Hans-CN"), QStringLiteral("zh-CN")}, AppLocale::zhHans},
        {{QStringLiteral("zh-SG")}, AppLocale::zhHans},
        {{QStringLiteral("zh-Hans-HK")}, AppLocale::zhHans},
        {{QStringLiteral("zh")}, AppLocale::zhHans},
        {{QStringLiteral("in-ID")}, AppLocale::id},
        {{QStringLiteral("mo")}, AppLocale::ro},
        {{QStringLiteral("he")}, AppLocale::en},
        {{QStringLiteral("fr-CA"), QStringLiteral("de-DE")}, AppLocale::fr},
        {{QStringLiteral("de-DE"), QStringLiteral("fr-CA")}, AppLocale::de},
        {{QStringLiteral("EN")}, AppLocale::en},
        {{QStringLiteral("xx")}, AppLocale::en},
        {{}, AppLocale::en},
    };
    for (const DeviceCase &c : cases) {
        LocaleSettings &s = makeSettings(c.system);
        EXPECT_EQ(s.deviceAppLocale(), c.expected) << c.system.join(',').toStdString();
        EXPECT_EQ(runTask(s.switchToDeviceLocale()), c.expected);
        EXPECT_TRUE(s.followDevice());
    }
}

TEST_F(LocaleSettingsTest, SystemChangesAreFollowedOnlyWhileFollowingTheSystem)
{
    LocaleSettings &s = makeSettings({QStringLiteral("fr-FR")});
    runTask(s.switchToDeviceLocale());
    ASSERT_EQ(s.activeLocale(), AppLocale::fr);

    QSignalSpy switched(&s, &LocaleSettings::currentLanguageChanged);
    system->set({QStringLiteral("de-DE")});
    ASSERT_TRUE(hasSignals(switched, 1));
    EXPECT_EQ(s.activeLocale(), AppLocale::de);
    EXPECT_TRUE(s.followDevice());

    // A deprecated code in the system's list is read in its current form.
    system->set({QStringLiteral("in-ID")});
    ASSERT_TRUE(hasSignals(switched, 2));
    EXPECT_EQ(s.activeLocale(), AppLocale::id);

    system->set({});
    ASSERT_TRUE(hasSignals(switched, 3));
    EXPECT_EQ(s.activeLocale(), AppLocale::en);

    // A chosen language is kept whatever the system does.
    runTask(s.switchLocale(AppLocale::ja, false));
    switched.clear();
    system->set({QStringLiteral("ru-RU")});
    EXPECT_FALSE(hasSignals(switched, 1));
    EXPECT_EQ(s.activeLocale(), AppLocale::ja);
}

TEST_F(LocaleSettingsTest, ListenersHearOnlySwitchesThatChangeTheLanguage)
{
    LocaleSettings &s = makeSettings();
    QSignalSpy switched(&s, &LocaleSettings::currentLanguageChanged);
    runTask(s.switchLocale(AppLocale::en, false));  // from empty to English: a change
    runTask(s.switchLocale(AppLocale::en, true));
    runTask(s.switchLocale(AppLocale::sv, false));
    runTask(s.switchLocale(AppLocale::sv, false));
    EXPECT_EQ(switched.size(), 2);
    EXPECT_EQ(s.activeLocale(), AppLocale::sv);
}

TEST_F(LocaleSettingsTest, ASecondRequestWhileLoadingCompletesAtOnceAndReadersGetEnglish)
{
    LocaleSettings &s = makeSettings();
    QCoro::Task<void> first = s.ensureLoaded(AppLocale::fr);
    ASSERT_TRUE(s.isLoading(AppLocale::fr));
    QCoro::Task<void> second = s.ensureLoaded(AppLocale::fr);
    EXPECT_TRUE(second.isReady());

    // The switch does not wait either: the language is current before its texts are built.
    QCoro::Task<AppLocale> switching = s.switchLocale(AppLocale::fr, false);
    EXPECT_TRUE(switching.isReady());
    EXPECT_EQ(s.activeLocale(), AppLocale::fr);
    EXPECT_EQ(s.activeTranslations()->translationInfo().locale, AppLocale::en);
    runTask(std::move(first));
    EXPECT_FALSE(s.isLoading(AppLocale::fr));
    EXPECT_EQ(s.activeTranslations()->translationInfo().locale, AppLocale::fr);
}

TEST_F(LocaleSettingsTest, APluralRuleRebuildsTheTextsAndALateLoadDoesNotUndoIt)
{
    LocaleSettings &s = makeSettings();
    QCoro::Task<void> load = s.ensureLoaded(AppLocale::pl);
    runTask(s.setPluralResolver(AppLocale::pl, simplePluralRule));
    runTask(std::move(load));
    const auto texts = s.translations(AppLocale::pl);
    ASSERT_TRUE(texts);
    EXPECT_TRUE(texts->translationInfo().cardinalRule);
}

TEST_F(LocaleSettingsTest, StartUpGivesTwentyLanguagesTheirCldrRuleAndLeavesEnglishAndGerman)
{
    LocaleSettings &s = makeSettings();
    runTask(installPluralRules(s));
    for (AppLocale locale : s.catalog().locales) {
        const auto texts = s.translations(locale);
        if (locale == AppLocale::en || locale == AppLocale::de) {
            EXPECT_TRUE(!texts || !texts->translationInfo().cardinalRule) << locale.tag().toStdString();
            continue;
        }
        ASSERT_TRUE(texts) << locale.tag().toStdString();
        ASSERT_TRUE(texts->translationInfo().cardinalRule) << locale.tag().toStdString();
        // No warning: every such language carries its rule now.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(texts->timeUnits().hours(0).isEmpty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << locale.tag().toStdString();
    }
    // The installed rule is the language's own, not the simple one.
    EXPECT_EQ(s.translations(AppLocale::ru)->timeUnits().minutes(5), QString::fromUtf8("5 минут"));
    EXPECT_EQ(s.translations(AppLocale::ru)->timeUnits().minutes(21), QString::fromUtf8("21 минута"));
}

TEST_F(LocaleSettingsTest, PreloadingBuildsEveryLanguage)
{
    LocaleSettings &s = makeSettings();
    runTask(s.preloadAllLocales());
    for (AppLocale locale : s.catalog().locales)
        EXPECT_TRUE(s.translations(locale)) << locale.tag().toStdString();
}

TEST_F(LocaleSettingsTest, ProvidersRebuildWithTheNewLanguageAndUnregisterWhenGone)
{
    LocaleSettings &s = makeSettings();
    auto provider = std::make_unique<TextsProvider>(s);
    EXPECT_EQ(provider->locale(), AppLocale::en);
    QSignalSpy rebuilt(provider.get(), &TextsProvider::changed);
    runTask(s.switchLocale(AppLocale::zhHant, false));
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(provider->locale(), AppLocale::zhHant);
    EXPECT_EQ(provider->texts()->translationInfo().locale, AppLocale::zhHant);
    EXPECT_EQ(providedUiLocale(*provider).script(), QLocale::TraditionalHanScript);
    provider.reset();
    EXPECT_EQ(runTask(s.switchLocale(AppLocale::it, false)), AppLocale::it);
}

TEST(BuildTranslationsTest, EnglishIsBuiltAtOnceOtherLanguagesOnTheEventLoop)
{
    QCoro::Task<std::shared_ptr<const AppTranslations>> english = buildTranslations(AppLocale::en);
    EXPECT_TRUE(english.isReady());
    QCoro::Task<std::shared_ptr<const AppTranslations>> ukrainian =
        buildTranslations(AppLocale::uk, simplePluralRule);
    EXPECT_FALSE(ukrainian.isReady());
    const auto texts = runTask(std::move(ukrainian));
    EXPECT_EQ(texts->translationInfo().locale, AppLocale::uk);
    EXPECT_TRUE(texts->translationInfo().cardinalRule);
    EXPECT_EQ(buildTranslationsSync(AppLocale::uk)->translationInfo().locale, AppLocale::uk);
}

TEST_F(LocaleSettingsTest, NativeNamesAppearOnceALanguageIsBuilt)
{
    LocaleSettings &s = makeSettings();
    EXPECT_EQ(s.nativeLanguageName(AppLocale::nl), QString());
    runTask(s.ensureLoaded(AppLocale::nl));
    EXPECT_FALSE(s.nativeLanguageName(AppLocale::nl).isEmpty());
    EXPECT_EQ(s.nativeLanguageName(AppLocale::en), QStringLiteral("English"));
    // "English" for Dutch is the fallback of a language without a source, not its own name: it
    // is accepted only while Dutch has no source.
    if (translationSourceFor(AppLocale::nl)) {
        EXPECT_NE(s.nativeLanguageName(AppLocale::nl), QStringLiteral("English"));
    } else {
        EXPECT_EQ(s.nativeLanguageName(AppLocale::nl), QStringLiteral("English"));
    }
}

// A language with a source names itself in its own words; one without shows the English name
// until its source lands.
TEST_F(LocaleSettingsTest, EveryLanguageWithASourceHasANativeNameOfItsOwn)
{
    LocaleSettings &s = makeSettings();
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        runTask(s.ensureLoaded(locale));
        const QString name = s.nativeLanguageName(locale);
        if (locale == AppLocale::en || !translationSourceFor(locale)) {
            EXPECT_EQ(name, QStringLiteral("English")) << locale.tag().toStdString();
        } else {
            EXPECT_NE(name, QStringLiteral("English")) << locale.tag().toStdString();
        }
    }
}

// The program's free functions work on the shared instance.
TEST(SharedLocaleSettingsTest, OnlyArabicPutsTheWindowOnTheLeft)
{
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        EXPECT_EQ(runTask(chooseAppLocale(locale)), locale);
        EXPECT_EQ(currentAppLocale(), locale);
        EXPECT_EQ(defaultWindowOnRight(), locale != AppLocale::ar) << locale.tag().toStdString();
    }
    EXPECT_EQ(runTask(applyLocaleTag(QStringLiteral("zh-Hant"))), AppLocale::zhHant);
    EXPECT_EQ(currentTexts()->translationInfo().locale, AppLocale::zhHant);
    EXPECT_EQ(nativeLanguageName(AppLocale::zhHant),
              LocaleSettings::shared().translations(AppLocale::zhHant)->languageName());
    EXPECT_FALSE(LocaleSettings::shared().followDevice());
}

}  // namespace
}  // namespace ostrel
