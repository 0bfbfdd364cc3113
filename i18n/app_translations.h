#pragma once

#include "i18n/app_locale.h"
#include "i18n/plural_rule.h"
#include "i18n/text_keys.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace ostrel {

struct TranslationSource;
class AppTranslations;

// The description of one language's texts.
struct TranslationInfo {
    AppLocale locale;
    QHash<QString, QString> overrides;       // text path ("mainWindow.copy") -> replacement
    std::optional<PluralRule> cardinalRule;  // absent: the runtime's default for the language
};

// A group of texts. Sections are created on first read and keep a link to their root, through
// which count texts reach the language's plural rule.
class TextSection {
public:
    explicit TextSection(const AppTranslations &root) : m_root(root) {}
    TextSection(const TextSection &) = delete;
    TextSection &operator=(const TextSection &) = delete;

protected:
    const QString &text(PlainText key) const;
    QString countText(CountText key, qint64 count) const;
    const AppTranslations &m_root;
};

#define OSTREL_PLAIN_TEXT(key) \
    const QString &key() const { return text(PlainText::key); }
#define OSTREL_SECOND_KEY(key, namesake) \
    const QString &key() const { return text(PlainText::namesake); }
#define OSTREL_COUNT_TEXT(key) \
    QString key(qint64 count) const { return countText(CountText::key, count); }

class CommonTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(menu)
    OSTREL_PLAIN_TEXT(cancel)
    OSTREL_PLAIN_TEXT(ok)
};

class MainWindowTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(favorites)
    OSTREL_PLAIN_TEXT(keepOnTop)
    OSTREL_PLAIN_TEXT(clear)
    OSTREL_PLAIN_TEXT(copy)
    OSTREL_PLAIN_TEXT(share)
    OSTREL_PLAIN_TEXT(deleteItem)
    OSTREL_PLAIN_TEXT(addToFavorites)
    OSTREL_PLAIN_TEXT(removeFromFavorites)
    OSTREL_PLAIN_TEXT(noMatchingItems)
    OSTREL_PLAIN_TEXT(clearFilters)
    OSTREL_PLAIN_TEXT(noItems)
    OSTREL_PLAIN_TEXT(dropToCopy)
    OSTREL_PLAIN_TEXT(placeholderDash)
    OSTREL_PLAIN_TEXT(unknownLabel)
    OSTREL_PLAIN_TEXT(file)
    OSTREL_PLAIN_TEXT(filterByType)
    OSTREL_PLAIN_TEXT(typeLabel)
    OSTREL_PLAIN_TEXT(allTypes)
    OSTREL_PLAIN_TEXT(typeText)
    OSTREL_PLAIN_TEXT(typeImage)
    OSTREL_PLAIN_TEXT(typeFiles)
    OSTREL_PLAIN_TEXT(filterByApp)
    OSTREL_PLAIN_TEXT(app)
    OSTREL_PLAIN_TEXT(allApps)
    OSTREL_PLAIN_TEXT(search)
    OSTREL_PLAIN_TEXT(filters)
    // The message bar's notice while the keyring that holds the history's key is locked or
    // does not answer.
    OSTREL_PLAIN_TEXT(historyWaitsForKeyring)
    // The message bar's word after a paste whose keystroke could not reach the program in
    // front (a Wayland program, with no virtual keyboard of the compositor's).
    OSTREL_PLAIN_TEXT(pasteByHand)
};

// The titles of the settings screen's six cards; the third (capture, notification and history
// settings) repeats `clipboard` of the clear dialog.
class SectionTitleTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(general)
    OSTREL_PLAIN_TEXT(appearance)
    OSTREL_SECOND_KEY(clipboard, clipboard)
    OSTREL_PLAIN_TEXT(hotkeys)
    OSTREL_PLAIN_TEXT(security)
    OSTREL_PLAIN_TEXT(application)
};

class ThemeModeTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(themeDark)
    OSTREL_PLAIN_TEXT(themeLight)
    OSTREL_PLAIN_TEXT(themeSystem)
};

class WindowSideTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(left)
    OSTREL_PLAIN_TEXT(right)
};

class ColorModeTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(dynamicOption)
    OSTREL_PLAIN_TEXT(defaultOption)
    OSTREL_PLAIN_TEXT(customOption)
};

class LanguageOptionTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(languageSystem)
};

class SettingsPageTexts : public TextSection {
public:
    explicit SettingsPageTexts(const AppTranslations &root);
    ~SettingsPageTexts();
    OSTREL_PLAIN_TEXT(settings)
    OSTREL_PLAIN_TEXT(language)
    OSTREL_PLAIN_TEXT(theme)
    OSTREL_PLAIN_TEXT(primaryColor)
    OSTREL_PLAIN_TEXT(position)
    OSTREL_PLAIN_TEXT(slideAnimation)
    OSTREL_PLAIN_TEXT(edgeTrigger)
    OSTREL_PLAIN_TEXT(edgeTriggerOffInWayland)
    OSTREL_PLAIN_TEXT(showNotifications)
    OSTREL_PLAIN_TEXT(notificationSound)
    OSTREL_PLAIN_TEXT(plainTextOnly)
    OSTREL_PLAIN_TEXT(ignoreImages)
    OSTREL_PLAIN_TEXT(ignoreFiles)
    OSTREL_PLAIN_TEXT(maxHistoryItems)
    OSTREL_PLAIN_TEXT(encryptHistory)
    OSTREL_PLAIN_TEXT(encryptionChangeWarning)
    OSTREL_PLAIN_TEXT(learnMoreEncryption)
    OSTREL_PLAIN_TEXT(autostart)
    OSTREL_PLAIN_TEXT(sendFeedback)
    OSTREL_PLAIN_TEXT(homepage)

    const SectionTitleTexts &sectionTitles() const;
    const ThemeModeTexts &themeModes() const;
    const WindowSideTexts &windowSides() const;
    const ColorModeTexts &colorModes() const;
    const LanguageOptionTexts &languageOptions() const;

private:
    mutable std::unique_ptr<SectionTitleTexts> m_sectionTitles;
    mutable std::unique_ptr<ThemeModeTexts> m_themeModes;
    mutable std::unique_ptr<WindowSideTexts> m_windowSides;
    mutable std::unique_ptr<ColorModeTexts> m_colorModes;
    mutable std::unique_ptr<LanguageOptionTexts> m_languageOptions;
};

class AboutPageTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(about)
    OSTREL_PLAIN_TEXT(privacyPolicy)
    OSTREL_PLAIN_TEXT(termsOfUse)
    OSTREL_PLAIN_TEXT(licenses)
    OSTREL_PLAIN_TEXT(tagline)
    OSTREL_PLAIN_TEXT(aboutDescription)
    OSTREL_PLAIN_TEXT(availablePlatforms)
    // The language's label, then the value: "Version: 1.0", "版本：1.0".
    QString versionLabel(const QString &value) const;
};

class TimeUnitTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_COUNT_TEXT(hours)
    OSTREL_COUNT_TEXT(minutes)
    OSTREL_PLAIN_TEXT(now)
    OSTREL_COUNT_TEXT(days)
    OSTREL_COUNT_TEXT(weeks)
    OSTREL_COUNT_TEXT(months)
    OSTREL_COUNT_TEXT(years)
};

class ClearDialogTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(clearPrefix)
    OSTREL_PLAIN_TEXT(clipboard)
    OSTREL_PLAIN_TEXT(history)
    OSTREL_PLAIN_TEXT(cannotBeUndone)
    OSTREL_SECOND_KEY(favorites, favorites)
};

class NotificationsDialogTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(notifications)
    OSTREL_PLAIN_TEXT(notNow)
    OSTREL_PLAIN_TEXT(openSettings)
    OSTREL_PLAIN_TEXT(notificationsDisabledHint)
};

class HotkeyNameTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(pastePrevious)
    OSTREL_PLAIN_TEXT(pasteSequentially)
    OSTREL_PLAIN_TEXT(recordHotkeyHint)
    // A hotkey setting whose combination another program holds.
    OSTREL_PLAIN_TEXT(hotkeyNotActive)
    OSTREL_SECOND_KEY(showApp, showApp)  // the name of the hotkey that shows the window
};

class SampleTipTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(tips)
    OSTREL_PLAIN_TEXT(copyPasteTip)
    OSTREL_PLAIN_TEXT(searchTip)
    OSTREL_PLAIN_TEXT(dropFilesHint)
    OSTREL_PLAIN_TEXT(welcomeTitle)
};

class EncryptionDialogTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(enableEncryptionTitle)
    OSTREL_PLAIN_TEXT(disableEncryptionTitle)
};

class TrayTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(showApp)
    OSTREL_PLAIN_TEXT(quit)
};

class ColorDialogTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(dynamicColor)
};

class LanguageDialogTexts : public TextSection {
public:
    using TextSection::TextSection;
    OSTREL_PLAIN_TEXT(editTranslation)
};

#undef OSTREL_PLAIN_TEXT
#undef OSTREL_SECOND_KEY
#undef OSTREL_COUNT_TEXT

// The texts of one language. This class holds the English texts; LocaleTranslations holds
// another language's, with English for any text its source lacks. A texts object never changes
// once built (a new plural rule means a new object); its sections are created on first read.
// Reading a plain text returns a stored text without formatting or allocation. GUI thread only.
class AppTranslations {
public:
    explicit AppTranslations(std::optional<PluralRule> cardinalRule = std::nullopt,
                             QHash<QString, QString> overrides = {});
    virtual ~AppTranslations();
    AppTranslations(const AppTranslations &) = delete;
    AppTranslations &operator=(const AppTranslations &) = delete;

    const TranslationInfo &translationInfo() const { return m_info; }

    const QString &appName() const { return text(PlainText::appName); }
    const QString &languageName() const { return text(PlainText::languageName); }

    const CommonTexts &common() const;
    const MainWindowTexts &mainWindow() const;
    const SettingsPageTexts &settingsPage() const;
    const AboutPageTexts &aboutPage() const;
    const TimeUnitTexts &timeUnits() const;
    const ClearDialogTexts &clearDialog() const;
    const NotificationsDialogTexts &notificationsDialog() const;
    const HotkeyNameTexts &hotkeyNames() const;
    const SampleTipTexts &sampleTips() const;
    const EncryptionDialogTexts &encryptionDialog() const;
    const TrayTexts &tray() const;
    const ColorDialogTexts &colorDialog() const;
    const LanguageDialogTexts &languageDialog() const;

    // Read by key, for the sections and for code that walks the catalogue.
    const QString &text(PlainText key) const { return m_plain[size_t(key)]; }
    QString countText(CountText key, qint64 count) const;
    // The forms a count text supplies, with the count in place.
    PluralForms pluralForms(CountText key, qint64 count) const;

protected:
    AppTranslations(AppLocale locale, const TranslationSource *source,
                    std::optional<PluralRule> cardinalRule, QHash<QString, QString> overrides);

private:
    TranslationInfo m_info;
    std::array<QString, plainTextCount> m_plain;
    std::array<const std::array<std::u16string_view, pluralFormCount> *, countTextCount> m_counts{};

    mutable std::unique_ptr<CommonTexts> m_common;
    mutable std::unique_ptr<MainWindowTexts> m_mainWindow;
    mutable std::unique_ptr<SettingsPageTexts> m_settingsPage;
    mutable std::unique_ptr<AboutPageTexts> m_aboutPage;
    mutable std::unique_ptr<TimeUnitTexts> m_timeUnits;
    mutable std::unique_ptr<ClearDialogTexts> m_clearDialog;
    mutable std::unique_ptr<NotificationsDialogTexts> m_notificationsDialog;
    mutable std::unique_ptr<HotkeyNameTexts> m_hotkeyNames;
    mutable std::unique_ptr<SampleTipTexts> m_sampleTips;
    mutable std::unique_ptr<EncryptionDialogTexts> m_encryptionDialog;
    mutable std::unique_ptr<TrayTexts> m_tray;
    mutable std::unique_ptr<ColorDialogTexts> m_colorDialog;
    mutable std::unique_ptr<LanguageDialogTexts> m_languageDialog;
};

// The texts of a language other than English, from its compiled translation source.
class LocaleTranslations : public AppTranslations {
public:
    explicit LocaleTranslations(AppLocale locale,
                                std::optional<PluralRule> cardinalRule = std::nullopt,
                                QHash<QString, QString> overrides = {});
};

// The compiled source of a language; null when the program has none for it.
const TranslationSource *translationSourceFor(AppLocale locale);

}  // namespace ostrel
