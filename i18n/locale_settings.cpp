#include "locale_settings.h"

#include "i18n/locale_tag.h"
#include "i18n/system_languages.h"
#include "i18n/texts_provider.h"

#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>

namespace ostrel {

namespace {

std::shared_ptr<const AppTranslations> construct(AppLocale locale,
                                                 std::optional<PluralRule> cardinalRule,
                                                 QHash<QString, QString> overrides)
{
    if (locale == AppLocale::en)
        return std::make_shared<const AppTranslations>(std::move(cardinalRule),
                                                       std::move(overrides));
    return std::make_shared<const LocaleTranslations>(locale, std::move(cardinalRule),
                                                      std::move(overrides));
}

// A switch that nobody awaits (the system's language changed): a failure is printed, never
// dropped silently.
QCoro::Task<void> runUnawaited(QCoro::Task<AppLocale> task)
{
    try {
        co_await task;
    } catch (const std::exception &e) {
        std::printf("Following the system language failed: %s\n", e.what());
        std::fflush(stdout);
    }
}

}  // namespace

QCoro::Task<std::shared_ptr<const AppTranslations>> buildTranslations(
    AppLocale locale, std::optional<PluralRule> cardinalRule, QHash<QString, QString> overrides)
{
    // Every language's texts are compiled in; loading one is deferred to the event loop as the
    // loading of a separate part of the program would be, so that no caller relies on it
    // being synchronous.
    if (locale != AppLocale::en)
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return construct(locale, std::move(cardinalRule), std::move(overrides));
}

std::shared_ptr<const AppTranslations> buildTranslationsSync(
    AppLocale locale, std::optional<PluralRule> cardinalRule, QHash<QString, QString> overrides)
{
    return construct(locale, std::move(cardinalRule), std::move(overrides));
}

LocaleSettings &LocaleSettings::shared()
{
    static LocaleSettings *instance = new LocaleSettings;  // lives until the process ends
    return *instance;
}

LocaleSettings::LocaleSettings(std::unique_ptr<SystemLanguages> systemLanguages, QObject *parent)
    : QObject(parent),
      m_systemLanguages(systemLanguages ? std::move(systemLanguages)
                                        : std::make_unique<SystemLanguages>())
{
    m_translations.insert(AppLocale::en, buildTranslationsSync(AppLocale::en));
    connect(m_systemLanguages.get(), &SystemLanguages::changed, this,
            &LocaleSettings::onSystemLanguagesChanged);
}

LocaleSettings::~LocaleSettings() = default;

QCoro::Task<void> LocaleSettings::ensureLoaded(AppLocale locale)
{
    if (m_translations.contains(locale) || m_loading.contains(locale))
        co_return;
    m_loading.insert(locale);
    std::shared_ptr<const AppTranslations> built;
    try {
        built = co_await buildTranslations(locale);
    } catch (...) {
        m_loading.remove(locale);
        throw;
    }
    // Texts stored meanwhile (with a plural rule) are not replaced by these plain ones.
    if (!m_translations.contains(locale))
        m_translations.insert(locale, std::move(built));
    m_loading.remove(locale);
}

QCoro::Task<AppLocale> LocaleSettings::switchLocale(AppLocale locale, bool followDevice)
{
    co_await ensureLoaded(locale);
    if (m_current != locale) {
        m_current = locale;
        emit currentLanguageChanged(locale);
    }
    const QList<QPointer<TextsProvider>> providers = m_providers;
    for (const QPointer<TextsProvider> &provider : providers)
        if (provider)
            co_await provider->rebuild(locale);
    m_followDevice = followDevice;
    co_return locale;
}

QCoro::Task<AppLocale> LocaleSettings::switchLocaleByTag(QString tag, bool followDevice)
{
    const std::optional<LocaleParts> parts = parseLocaleTag(tag);
    const AppLocale locale = parts ? matchAppLocale(parts->language, parts->script, parts->region)
                                   : AppLocale(AppLocale::en);
    co_return co_await switchLocale(locale, followDevice);
}

QCoro::Task<AppLocale> LocaleSettings::switchToDeviceLocale()
{
    co_return co_await switchLocale(deviceAppLocale(), true);
}

QCoro::Task<void> LocaleSettings::setPluralResolver(AppLocale locale, PluralRule cardinalRule)
{
    co_await ensureLoaded(locale);
    QHash<QString, QString> overrides;
    if (const auto stored = m_translations.value(locale))
        overrides = stored->translationInfo().overrides;
    std::shared_ptr<const AppTranslations> rebuilt =
        co_await buildTranslations(locale, std::move(cardinalRule), std::move(overrides));
    m_translations.insert(locale, std::move(rebuilt));
}

QCoro::Task<void> LocaleSettings::preloadAllLocales()
{
    for (AppLocale locale : catalog().locales)
        co_await ensureLoaded(locale);
}

AppLocale LocaleSettings::activeLocale() const
{
    return m_current.value_or(AppLocale::en);
}

std::shared_ptr<const AppTranslations> LocaleSettings::activeTranslations() const
{
    if (auto texts = m_translations.value(activeLocale()))
        return texts;
    return m_translations.value(AppLocale::en);
}

std::shared_ptr<const AppTranslations> LocaleSettings::translations(AppLocale locale) const
{
    return m_translations.value(locale);
}

QString LocaleSettings::nativeLanguageName(AppLocale locale) const
{
    const auto texts = m_translations.value(locale);
    return texts ? texts->languageName() : QString();
}

AppLocale LocaleSettings::deviceAppLocale() const
{
    const QStringList languages = m_systemLanguages->preferredLanguages();
    if (languages.isEmpty())
        return AppLocale::en;
    const LocaleParts parts = systemLocaleParts(languages.first());
    return matchAppLocale(parts.language, parts.script, parts.region);
}

void LocaleSettings::onSystemLanguagesChanged()
{
    if (!m_followDevice)
        return;
    const QStringList languages = m_systemLanguages->preferredLanguages();
    if (languages.isEmpty())
        runUnawaited(switchLocale(AppLocale::en, true));
    else
        runUnawaited(switchLocaleByTag(systemLocaleParts(languages.first()).tag(), true));
}

void LocaleSettings::registerProvider(TextsProvider *provider)
{
    m_providers.append(provider);
}

void LocaleSettings::unregisterProvider(TextsProvider *provider)
{
    m_providers.removeIf([provider](const QPointer<TextsProvider> &p) {
        return !p || p.data() == provider;
    });
}

QCoro::Task<AppLocale> followDeviceLocale()
{
    return LocaleSettings::shared().switchToDeviceLocale();
}

QCoro::Task<AppLocale> chooseAppLocale(AppLocale locale)
{
    return LocaleSettings::shared().switchLocale(locale, false);
}

QCoro::Task<AppLocale> applyLocaleTag(QString tag)
{
    return LocaleSettings::shared().switchLocaleByTag(std::move(tag), false);
}

AppLocale currentAppLocale()
{
    return LocaleSettings::shared().activeLocale();
}

std::shared_ptr<const AppTranslations> currentTexts()
{
    return LocaleSettings::shared().activeTranslations();
}

QString nativeLanguageName(AppLocale locale)
{
    return LocaleSettings::shared().nativeLanguageName(locale);
}

bool defaultWindowOnRight()
{
    static const QStringList rightToLeft{QStringLiteral("ar"), QStringLiteral("fa"),
                                         QStringLiteral("he"), QStringLiteral("ur")};
    return !rightToLeft.contains(currentAppLocale().languageCode());
}

AppLocale deviceAppLocale()
{
    return LocaleSettings::shared().deviceAppLocale();
}

QCoro::Task<void> installPluralRules(LocaleSettings &settings)
{
    for (AppLocale locale : settings.catalog().locales) {
        if (locale == AppLocale::en || locale == AppLocale::de)
            continue;
        co_await settings.setPluralResolver(locale, cldrPluralRule(locale.tag()));
    }
}

}  // namespace ostrel
