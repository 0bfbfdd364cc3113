#include "i18n/app_translations.h"
#include "i18n/translation_sources.h"

#include <gtest/gtest.h>

#include <functional>

namespace ostrel {
namespace {

using Read = std::function<QString(const AppTranslations &)>;

struct KeyCase {
    const char *key;
    Read read;
    const char *english;
};

// Every key of the catalogue, read through its section, with its English text.
const std::vector<KeyCase> &catalogue()
{
    using T = const AppTranslations &;
    static const std::vector<KeyCase> cases = {
        {"appName", [](T t) { return t.appName(); }, "Ostrel"},
        {"languageName", [](T t) { return t.languageName(); }, "English"},
        {"common.menu", [](T t) { return t.common().menu(); }, "Menu"},
        {"common.cancel", [](T t) { return t.common().cancel(); }, "Cancel"},
        {"common.ok", [](T t) { return t.common().ok(); }, "OK"},
        {"mainWindow.favorites", [](T t) { return t.mainWindow().favorites(); }, "Favorites"},
        {"mainWindow.keepOnTop", [](T t) { return t.mainWindow().keepOnTop(); }, "Keep on top"},
        {"mainWindow.clear", [](T t) { return t.mainWindow().clear(); }, "Clear"},
        {"mainWindow.copy", [](T t) { return t.mainWindow().copy(); }, "Copy"},
        {"mainWindow.share", [](T t) { return t.mainWindow().share(); }, "Share"},
        {"mainWindow.deleteItem", [](T t) { return t.mainWindow().deleteItem(); }, "Delete"},
        {"mainWindow.addToFavorites", [](T t) { return t.mainWindow().addToFavorites(); },
         "Add to Favorites"},
        {"mainWindow.removeFromFavorites",
         [](T t) { return t.mainWindow().removeFromFavorites(); }, "Remove from Favorites"},
        {"mainWindow.noMatchingItems", [](T t) { return t.mainWindow().noMatchingItems(); },
         "No matching items"},
        {"mainWindow.clearFilters", [](T t) { return t.mainWindow().clearFilters(); },
         "Clear filters"},
        {"mainWindow.noItems", [](T t) { return t.mainWindow().noItems(); }, "No items"},
        {"mainWindow.dropToCopy", [](T t) { return t.mainWindow().dropToCopy(); }, "Drop to copy"},
        {"mainWindow.placeholderDash", [](T t) { return t.mainWindow().placeholderDash(); }, "-"},
        {"mainWindow.unknownLabel", [](T t) { return t.mainWindow().unknownLabel(); }, "Unknown"},
        {"mainWindow.file", [](T t) { return t.mainWindow().file(); }, "File"},
        {"mainWindow.filterByType", [](T t) { return t.mainWindow().filterByType(); },
         "Filter by type"},
        {"mainWindow.typeLabel", [](T t) { return t.mainWindow().typeLabel(); }, "Type"},
        {"mainWindow.allTypes", [](T t) { return t.mainWindow().allTypes(); }, "All types"},
        {"mainWindow.typeText", [](T t) { return t.mainWindow().typeText(); }, "Text"},
        {"mainWindow.typeImage", [](T t) { return t.mainWindow().typeImage(); }, "Image"},
        {"mainWindow.typeFiles", [](T t) { return t.mainWindow().typeFiles(); }, "Files"},
        {"mainWindow.filterByApp", [](T t) { return t.mainWindow().filterByApp(); },
         "Filter by app"},
        {"mainWindow.app", [](T t) { return t.mainWindow().app(); }, "App"},
        {"mainWindow.allApps", [](T t) { return t.mainWindow().allApps(); }, "All apps"},
        {"mainWindow.search", [](T t) { return t.mainWindow().search(); }, "Search"},
        {"mainWindow.filters", [](T t) { return t.mainWindow().filters(); }, "Filters"},
        {"mainWindow.historyWaitsForKeyring",
         [](T t) { return t.mainWindow().historyWaitsForKeyring(); },
         "The history waits for the keyring. Unlock it to see earlier copies; new ones are kept "
         "until then."},
        {"mainWindow.pasteByHand", [](T t) { return t.mainWindow().pasteByHand(); },
         "No paste keystroke reaches the program in front. The entry is on the clipboard: paste "
         "it there by hand."},
        {"settingsPage.settings", [](T t) { return t.settingsPage().settings(); }, "Settings"},
        {"settingsPage.language", [](T t) { return t.settingsPage().language(); }, "Language"},
        {"settingsPage.theme", [](T t) { return t.settingsPage().theme(); }, "Theme"},
        {"settingsPage.primaryColor", [](T t) { return t.settingsPage().primaryColor(); },
         "Primary color"},
        {"settingsPage.position", [](T t) { return t.settingsPage().position(); }, "Position"},
        {"settingsPage.slideAnimation", [](T t) { return t.settingsPage().slideAnimation(); },
         "Animate slide in/out"},
        {"settingsPage.edgeTrigger", [](T t) { return t.settingsPage().edgeTrigger(); },
         "Show on mouse-to-edge"},
        {"settingsPage.edgeTriggerOffInWayland",
         [](T t) { return t.settingsPage().edgeTriggerOffInWayland(); },
         "Off in a Wayland session: the program cannot see the mouse at the screen edge"},
        {"settingsPage.showNotifications",
         [](T t) { return t.settingsPage().showNotifications(); }, "Show notifications"},
        {"settingsPage.notificationSound",
         [](T t) { return t.settingsPage().notificationSound(); }, "Notification sound"},
        {"settingsPage.plainTextOnly", [](T t) { return t.settingsPage().plainTextOnly(); },
         "Keep plain text only"},
        {"settingsPage.ignoreImages", [](T t) { return t.settingsPage().ignoreImages(); },
         "Ignore images"},
        {"settingsPage.ignoreFiles", [](T t) { return t.settingsPage().ignoreFiles(); },
         "Ignore files"},
        {"settingsPage.maxHistoryItems", [](T t) { return t.settingsPage().maxHistoryItems(); },
         "Max history items"},
        {"settingsPage.encryptHistory", [](T t) { return t.settingsPage().encryptHistory(); },
         "Encrypt clipboard history"},
        {"settingsPage.encryptionChangeWarning",
         [](T t) { return t.settingsPage().encryptionChangeWarning(); },
         "Changing this option will clear your clipboard history including favorites."},
        {"settingsPage.learnMoreEncryption",
         [](T t) { return t.settingsPage().learnMoreEncryption(); },
         "Learn more about encryption \u2192"},
        {"settingsPage.autostart", [](T t) { return t.settingsPage().autostart(); },
         "Autostart on system startup"},
        {"settingsPage.sendFeedback", [](T t) { return t.settingsPage().sendFeedback(); },
         "Send feedback"},
        {"settingsPage.homepage", [](T t) { return t.settingsPage().homepage(); }, "Homepage"},
        {"settingsPage.sectionTitles.general",
         [](T t) { return t.settingsPage().sectionTitles().general(); }, "General"},
        {"settingsPage.sectionTitles.appearance",
         [](T t) { return t.settingsPage().sectionTitles().appearance(); }, "Appearance"},
        {"settingsPage.sectionTitles.clipboard",
         [](T t) { return t.settingsPage().sectionTitles().clipboard(); }, "Clipboard"},
        {"settingsPage.sectionTitles.hotkeys",
         [](T t) { return t.settingsPage().sectionTitles().hotkeys(); }, "Hotkeys"},
        {"settingsPage.sectionTitles.security",
         [](T t) { return t.settingsPage().sectionTitles().security(); }, "Security"},
        {"settingsPage.sectionTitles.application",
         [](T t) { return t.settingsPage().sectionTitles().application(); }, "Application"},
        {"settingsPage.themeModes.themeDark",
         [](T t) { return t.settingsPage().themeModes().themeDark(); }, "Dark"},
        {"settingsPage.themeModes.themeLight",
         [](T t) { return t.settingsPage().themeModes().themeLight(); }, "Light"},
        {"settingsPage.themeModes.themeSystem",
         [](T t) { return t.settingsPage().themeModes().themeSystem(); }, "System"},
        {"settingsPage.windowSides.left",
         [](T t) { return t.settingsPage().windowSides().left(); }, "Left"},
        {"settingsPage.windowSides.right",
         [](T t) { return t.settingsPage().windowSides().right(); }, "Right"},
        {"settingsPage.colorModes.dynamicOption",
         [](T t) { return t.settingsPage().colorModes().dynamicOption(); }, "Dynamic"},
        {"settingsPage.colorModes.defaultOption",
         [](T t) { return t.settingsPage().colorModes().defaultOption(); }, "Default"},
        {"settingsPage.colorModes.customOption",
         [](T t) { return t.settingsPage().colorModes().customOption(); }, "Custom"},
        {"settingsPage.languageOptions.languageSystem",
         [](T t) { return t.settingsPage().languageOptions().languageSystem(); }, "System"},
        {"aboutPage.about", [](T t) { return t.aboutPage().about(); }, "About"},
        {"aboutPage.privacyPolicy", [](T t) { return t.aboutPage().privacyPolicy(); },
         "Privacy Policy"},
        {"aboutPage.termsOfUse", [](T t) { return t.aboutPage().termsOfUse(); }, "Terms of Use"},
        {"aboutPage.licenses", [](T t) { return t.aboutPage().licenses(); }, "Licenses"},
        {"aboutPage.tagline", [](T t) { return t.aboutPage().tagline(); },
         "Private, searchable clipboard"},
        {"aboutPage.aboutDescription", [](T t) { return t.aboutPage().aboutDescription(); },
         "Ostrel keeps a searchable history of what you copy - text, images, and files - stored "
         "locally on your device and encrypted by default."},
        {"aboutPage.availablePlatforms", [](T t) { return t.aboutPage().availablePlatforms(); },
         "Available on Windows and macOS."},
        {"aboutPage.versionLabel", [](T t) { return t.aboutPage().versionLabel(QString()); },
         "Version: "},
        {"timeUnits.now", [](T t) { return t.timeUnits().now(); }, "now"},
        {"clearDialog.clearPrefix", [](T t) { return t.clearDialog().clearPrefix(); }, "Clear:"},
        {"clearDialog.clipboard", [](T t) { return t.clearDialog().clipboard(); }, "Clipboard"},
        {"clearDialog.history", [](T t) { return t.clearDialog().history(); }, "History"},
        {"clearDialog.cannotBeUndone", [](T t) { return t.clearDialog().cannotBeUndone(); },
         "This action cannot be undone."},
        {"clearDialog.favorites", [](T t) { return t.clearDialog().favorites(); }, "Favorites"},
        {"notificationsDialog.notifications",
         [](T t) { return t.notificationsDialog().notifications(); }, "Notifications"},
        {"notificationsDialog.notNow", [](T t) { return t.notificationsDialog().notNow(); },
         "Not now"},
        {"notificationsDialog.openSettings",
         [](T t) { return t.notificationsDialog().openSettings(); }, "Open Settings"},
        {"notificationsDialog.notificationsDisabledHint",
         [](T t) { return t.notificationsDialog().notificationsDisabledHint(); },
         "Notifications are disabled for Ostrel. Enable them in system settings to see "
         "clipboard alerts."},
        {"hotkeyNames.pastePrevious", [](T t) { return t.hotkeyNames().pastePrevious(); },
         "Paste previous"},
        {"hotkeyNames.pasteSequentially", [](T t) { return t.hotkeyNames().pasteSequentially(); },
         "Paste sequentially"},
        {"hotkeyNames.recordHotkeyHint", [](T t) { return t.hotkeyNames().recordHotkeyHint(); },
         "Press a key sequence to record it."},
        {"hotkeyNames.hotkeyNotActive", [](T t) { return t.hotkeyNames().hotkeyNotActive(); },
         "Not active: another program uses this hotkey"},
        {"hotkeyNames.showApp", [](T t) { return t.hotkeyNames().showApp(); }, "Show Ostrel"},
        {"sampleTips.tips", [](T t) { return t.sampleTips().tips(); }, "Tips"},
        {"sampleTips.copyPasteTip", [](T t) { return t.sampleTips().copyPasteTip(); },
         "Copy text, images, or files in any app (Ctrl+C) and Ostrel will save them to your "
         "history. Click an item to copy it back, then paste (Ctrl+V)."},
        {"sampleTips.searchTip", [](T t) { return t.sampleTips().searchTip(); },
         "Start typing to search your clipboard history. Filter by type (Text, Image, Files) or "
         "source app. Add most-used items to Favorites for quick access."},
        {"sampleTips.dropFilesHint", [](T t) { return t.sampleTips().dropFilesHint(); },
         "Drop files onto this window to copy them. Turn on \"Keep on top\" to keep Ostrel "
         "visible while dragging. You can also drag items from Ostrel into other apps."},
        {"sampleTips.welcomeTitle", [](T t) { return t.sampleTips().welcomeTitle(); },
         "Welcome to Ostrel"},
        {"encryptionDialog.enableEncryptionTitle",
         [](T t) { return t.encryptionDialog().enableEncryptionTitle(); },
         "Clear history & enable encryption?"},
        {"encryptionDialog.disableEncryptionTitle",
         [](T t) { return t.encryptionDialog().disableEncryptionTitle(); },
         "Clear history & disable encryption?"},
        {"tray.showApp", [](T t) { return t.tray().showApp(); }, "Show Ostrel"},
        {"tray.quit", [](T t) { return t.tray().quit(); }, "Quit"},
        {"colorDialog.dynamicColor", [](T t) { return t.colorDialog().dynamicColor(); },
         "Dynamic color"},
        {"languageDialog.editTranslation", [](T t) { return t.languageDialog().editTranslation(); },
         "Edit Translation"},
    };
    return cases;
}

TEST(EnglishTextsTest, EveryPlainKeyReadsItsEnglishText)
{
    const AppTranslations english;
    // 96 plain texts (the version label among them) and the three second keys.
    EXPECT_EQ(catalogue().size(), size_t(plainTextCount + 3));
    for (const KeyCase &c : catalogue())
        EXPECT_EQ(c.read(english), QString::fromUtf8(c.english)) << c.key;
    EXPECT_EQ(english.translationInfo().locale, AppLocale::en);
    EXPECT_FALSE(english.translationInfo().cardinalRule);
    EXPECT_TRUE(english.translationInfo().overrides.isEmpty());
}

TEST(EnglishTextsTest, CountTextsSpellOneAndPutTheDigitsBeforeTheUnit)
{
    const AppTranslations english;
    const TimeUnitTexts &units = english.timeUnits();
    EXPECT_EQ(units.hours(1), QStringLiteral("1 hour"));
    EXPECT_EQ(units.hours(0), QStringLiteral("0 hours"));
    EXPECT_EQ(units.hours(5), QStringLiteral("5 hours"));
    EXPECT_EQ(units.hours(1000), QStringLiteral("1000 hours"));
    const std::pair<std::function<QString(qint64)>, const char *> units6[] = {
        {[&](qint64 n) { return units.minutes(n); }, "minute"},
        {[&](qint64 n) { return units.hours(n); }, "hour"},
        {[&](qint64 n) { return units.days(n); }, "day"},
        {[&](qint64 n) { return units.weeks(n); }, "week"},
        {[&](qint64 n) { return units.months(n); }, "month"},
        {[&](qint64 n) { return units.years(n); }, "year"},
    };
    for (const auto &[text, unit] : units6) {
        EXPECT_EQ(text(1), QStringLiteral("1 ") + QLatin1String(unit));
        EXPECT_EQ(text(2), QStringLiteral("2 ") + QLatin1String(unit) + QLatin1Char('s'));
    }
}

TEST(EnglishTextsTest, VersionLabelPutsTheValueLast)
{
    const AppTranslations english;
    EXPECT_EQ(english.aboutPage().versionLabel(QStringLiteral("1.0.0")),
              QStringLiteral("Version: 1.0.0"));
    EXPECT_EQ(english.aboutPage().versionLabel(QString()), QStringLiteral("Version: "));
}

// Only the languages with a translation source are checked for their own texts: one without a
// source shows English, which would pass every check below for the wrong reason. Those are
// asserted to still fall back, so that a language is held to the checks as soon as its source
// lands instead of passing on English.
TEST(TranslationsTest, EveryTranslatedLanguageAnswersEveryKeyAndNamesTheProductUnchanged)
{
    const AppTranslations english;
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        const std::string tag = locale.tag().toStdString();
        const LocaleTranslations texts(locale, simplePluralRule);
        EXPECT_EQ(texts.translationInfo().locale, locale);
        if (!translationSourceFor(locale)) {
            for (const KeyCase &c : catalogue())
                EXPECT_EQ(c.read(texts), c.read(english)) << tag << " has no source " << c.key;
            continue;
        }
        EXPECT_EQ(texts.appName(), QStringLiteral("Ostrel")) << tag;
        if (locale != AppLocale::en) {
            EXPECT_NE(texts.languageName(), english.languageName()) << tag << " names itself";
        }
        for (const KeyCase &c : catalogue()) {
            const QString text = c.read(texts);
            EXPECT_FALSE(text.isEmpty()) << tag << " " << c.key;
            if (c.read(english).contains(QStringLiteral("Ostrel"))) {
                EXPECT_TRUE(text.contains(QStringLiteral("Ostrel"))) << tag << " " << c.key;
            }
        }
        // The second keys always hold their namesakes' texts.
        EXPECT_EQ(texts.clearDialog().favorites(), texts.mainWindow().favorites()) << tag;
        EXPECT_EQ(texts.hotkeyNames().showApp(), texts.tray().showApp()) << tag;
        EXPECT_EQ(texts.settingsPage().sectionTitles().clipboard(), texts.clearDialog().clipboard())
            << tag;
    }
}

// Texts built from a given compiled source (none, or one that lacks texts), as a language's
// texts are built from its own.
class TextsFromSource : public AppTranslations {
public:
    TextsFromSource(AppLocale locale, const TranslationSource *source)
        : AppTranslations(locale, source, simplePluralRule, {})
    {
    }
};

TEST(TranslationsTest, ALanguageWithoutASourceShowsEnglish)
{
    const AppTranslations english;
    const TextsFromSource korean(AppLocale::ko, nullptr);
    for (const KeyCase &c : catalogue())
        EXPECT_EQ(c.read(korean), c.read(english)) << c.key;
    EXPECT_EQ(korean.timeUnits().days(3), QStringLiteral("3 days"));
    EXPECT_EQ(korean.translationInfo().locale, AppLocale::ko);
}

TEST(TranslationsTest, ATextASourceLacksShowsEnglishAndACountTextIsNeverMixed)
{
    TranslationSource partial{u"de", {}, {}};
    partial.plain[size_t(PlainText::copy)] = u"Kopieren";
    // Only the one form: German would otherwise show "3 days" after "1 Tag".
    partial.counts[size_t(CountText::days)].forms[1] = u"1 Tag";
    partial.counts[size_t(CountText::hours)].forms[1] = u"1 Stunde";
    partial.counts[size_t(CountText::hours)].forms[5] = u"{n} Stunden";
    const TextsFromSource texts(AppLocale::de, &partial);
    EXPECT_EQ(texts.mainWindow().copy(), QStringLiteral("Kopieren"));
    EXPECT_EQ(texts.mainWindow().share(), QStringLiteral("Share"));
    EXPECT_EQ(texts.timeUnits().hours(3), QStringLiteral("3 Stunden"));
    EXPECT_EQ(texts.timeUnits().days(1), QStringLiteral("1 day"));
    EXPECT_EQ(texts.timeUnits().days(3), QStringLiteral("3 days"));
}

TEST(TranslationsTest, SectionsAreCreatedOnceAndKept)
{
    const AppTranslations english;
    EXPECT_EQ(&english.mainWindow(), &english.mainWindow());
    EXPECT_EQ(&english.settingsPage().themeModes(), &english.settingsPage().themeModes());
    // A plain text is the stored text itself, not a new one per read.
    EXPECT_EQ(&english.mainWindow().copy(), &english.mainWindow().copy());
}

TEST(TranslationsTest, APluralRuleChangesCountTextsOnly)
{
    const PluralRule always = [](qint64, const PluralForms &forms) { return *forms.one; };
    const AppTranslations plain;
    const AppTranslations ruled(always);
    for (const KeyCase &c : catalogue())
        EXPECT_EQ(c.read(ruled), c.read(plain)) << c.key;
    EXPECT_EQ(ruled.timeUnits().days(7), QStringLiteral("1 day"));
    EXPECT_EQ(plain.timeUnits().days(7), QStringLiteral("7 days"));
}

TEST(TranslationsTest, OverridesReplaceTextsByPath)
{
    const AppTranslations texts(std::nullopt, {{QStringLiteral("mainWindow.copy"),
                                                QStringLiteral("Copy it")}});
    EXPECT_EQ(texts.mainWindow().copy(), QStringLiteral("Copy it"));
    EXPECT_EQ(texts.mainWindow().share(), QStringLiteral("Share"));
    EXPECT_EQ(texts.translationInfo().overrides.size(), 1);
}

TEST(TranslationsTest, TheSystemEntriesAreSeparateKeys)
{
    const AppTranslations english;
    EXPECT_EQ(english.settingsPage().themeModes().themeSystem(), QStringLiteral("System"));
    EXPECT_EQ(english.settingsPage().languageOptions().languageSystem(), QStringLiteral("System"));
    EXPECT_NE(&english.settingsPage().themeModes().themeSystem(),
              &english.settingsPage().languageOptions().languageSystem());
}

}  // namespace
}  // namespace ostrel
