#pragma once

#include "i18n/app_locale.h"
#include "i18n/app_translations.h"
#include "i18n/plural_rule.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

namespace ostrel {

class SystemLanguages;
class TextsProvider;

// Builds a language's texts. English is built at once; another language is loaded first
// (deferred to the event loop, as a separately loaded part of the program would be).
QCoro::Task<std::shared_ptr<const AppTranslations>> buildTranslations(
    AppLocale locale, std::optional<PluralRule> cardinalRule = std::nullopt,
    QHash<QString, QString> overrides = {});
// The same without waiting. Serves to build English when the locale settings are created;
// every language's texts are part of the program, so any language can be built this way.
std::shared_ptr<const AppTranslations> buildTranslationsSync(
    AppLocale locale, std::optional<PluralRule> cardinalRule = std::nullopt,
    QHash<QString, QString> overrides = {});

// Keeps the texts of every language built so far and switches the current language.
// One instance per process (shared()); tests may make their own. GUI thread only.
class LocaleSettings : public QObject {
    Q_OBJECT
public:
    static LocaleSettings &shared();

    // Reads the system's languages from `systemLanguages` (the toolkit's when null).
    explicit LocaleSettings(std::unique_ptr<SystemLanguages> systemLanguages = nullptr,
                            QObject *parent = nullptr);
    ~LocaleSettings() override;

    // Makes sure the language's texts are stored. Completes at once when they are, or when
    // they are being built (a second request does not wait for the first).
    QCoro::Task<void> ensureLoaded(AppLocale locale);
    // The language now current.
    QCoro::Task<AppLocale> switchLocale(AppLocale locale, bool followDevice);
    // A tag that does not fit the grammar selects English.
    QCoro::Task<AppLocale> switchLocaleByTag(QString tag, bool followDevice);
    // The system's language; the interface then follows the system's changes.
    QCoro::Task<AppLocale> switchToDeviceLocale();
    // Builds the language's texts anew with the rule (and their overrides) and stores them.
    QCoro::Task<void> setPluralResolver(AppLocale locale, PluralRule cardinalRule);
    // ensureLoaded for every language in enum order, one after the other.
    QCoro::Task<void> preloadAllLocales();

    // The current language, English until the first switch.
    AppLocale activeLocale() const;
    // The current language's texts, English until they are stored; never null.
    std::shared_ptr<const AppTranslations> activeTranslations() const;
    // Empty until the first switch.
    std::optional<AppLocale> currentLanguage() const { return m_current; }
    // The stored texts of a language; null when not built yet.
    std::shared_ptr<const AppTranslations> translations(AppLocale locale) const;
    bool isLoading(AppLocale locale) const { return m_loading.contains(locale); }
    // The own name of a language from its stored texts; empty while they are not built.
    QString nativeLanguageName(AppLocale locale) const;
    bool followDevice() const { return m_followDevice; }
    const AppLocaleCatalog &catalog() const { return AppLocaleCatalog::instance(); }

    // The language for the system's most preferred language (English when there is none).
    AppLocale deviceAppLocale() const;
    SystemLanguages &systemLanguages() const { return *m_systemLanguages; }

signals:
    // Only when a switch changes the current language.
    void currentLanguageChanged(ostrel::AppLocale locale);

private:
    friend class TextsProvider;
    void registerProvider(TextsProvider *provider);
    void unregisterProvider(TextsProvider *provider);
    void onSystemLanguagesChanged();

    QHash<AppLocale, std::shared_ptr<const AppTranslations>> m_translations;
    QSet<AppLocale> m_loading;
    std::optional<AppLocale> m_current;
    bool m_followDevice = false;
    std::unique_ptr<SystemLanguages> m_systemLanguages;
    QList<QPointer<TextsProvider>> m_providers;
};

// The program's operations over the shared instance.
QCoro::Task<AppLocale> followDeviceLocale();          // start without a stored tag; "System"
QCoro::Task<AppLocale> chooseAppLocale(AppLocale locale);  // the language dialog
QCoro::Task<AppLocale> applyLocaleTag(QString tag);   // start with the stored tag
AppLocale currentAppLocale();
std::shared_ptr<const AppTranslations> currentTexts();
QString nativeLanguageName(AppLocale locale);
// False while the current language is written right to left (of ours only Arabic).
bool defaultWindowOnRight();
AppLocale deviceAppLocale();

// Start-up: each language but English and German gets its CLDR plural rule, in enum order, one
// after the other (each builds that language's texts if they are not built yet). English and
// German keep the runtime's default rules, which are theirs of CLDR too.
QCoro::Task<void> installPluralRules(LocaleSettings &settings = LocaleSettings::shared());

}  // namespace ostrel
