#include "app_locale.h"

namespace ostrel {

namespace {

struct LocaleCodes {
    const char *language;
    const char *script;  // nullptr when absent
    const char *name;
};

constexpr LocaleCodes codes[AppLocale::count] = {
    {"en", nullptr, "en"}, {"ar", nullptr, "ar"}, {"cs", nullptr, "cs"}, {"de", nullptr, "de"},
    {"el", nullptr, "el"}, {"es", nullptr, "es"}, {"fi", nullptr, "fi"}, {"fr", nullptr, "fr"},
    {"id", nullptr, "id"}, {"it", nullptr, "it"}, {"ja", nullptr, "ja"}, {"ko", nullptr, "ko"},
    {"nl", nullptr, "nl"}, {"pl", nullptr, "pl"}, {"pt", nullptr, "pt"}, {"ro", nullptr, "ro"},
    {"ru", nullptr, "ru"}, {"sv", nullptr, "sv"}, {"tr", nullptr, "tr"}, {"uk", nullptr, "uk"},
    {"zh", "Hans", "zhHans"}, {"zh", "Hant", "zhHant"},
};

}  // namespace

QString AppLocale::languageCode() const
{
    return QString::fromLatin1(codes[m_value].language);
}

std::optional<QString> AppLocale::scriptCode() const
{
    if (!codes[m_value].script)
        return std::nullopt;
    return QString::fromLatin1(codes[m_value].script);
}

std::optional<QString> AppLocale::countryCode() const
{
    return std::nullopt;
}

QString AppLocale::tag() const
{
    QString tag = languageCode();
    if (const auto script = scriptCode())
        tag += QLatin1Char('-') + *script;
    if (const auto country = countryCode())
        tag += QLatin1Char('-') + *country;
    return tag;
}

QString AppLocale::name() const
{
    return QString::fromLatin1(codes[m_value].name);
}

QString AppLocale::toString() const
{
    return QStringLiteral("AppLocale.") + name();
}

QLocale AppLocale::toQLocale() const
{
    const auto script = scriptCode();
    if (!script)
        return QLocale(languageCode());
    return QLocale(languageCode() + QLatin1Char('_') + *script);
}

std::optional<AppLocale> AppLocale::fromTag(const QString &tag)
{
    for (AppLocale locale : AppLocaleCatalog::instance().locales)
        if (locale.tag() == tag)
            return locale;
    return std::nullopt;
}

const AppLocaleCatalog &AppLocaleCatalog::instance()
{
    static const AppLocaleCatalog catalog;
    return catalog;
}

AppLocale matchAppLocale(const std::optional<QString> &language,
                         const std::optional<QString> &script,
                         const std::optional<QString> &region)
{
    const auto &all = AppLocaleCatalog::instance().locales;
    for (AppLocale locale : all)
        if (locale.languageCode() == language && locale.scriptCode() == script
            && locale.countryCode() == region)
            return locale;

    QList<AppLocale> candidates;
    for (AppLocale locale : all)
        if (locale.languageCode() == language)
            candidates.append(locale);
    if (candidates.isEmpty())
        return AppLocale::en;
    if (candidates.size() == 1)
        return candidates.first();
    if (region) {
        for (AppLocale candidate : candidates)
            if (candidate.countryCode() == region)
                return candidate;
    }
    // Only Chinese has two values, told apart by script: the script given (any case, with a
    // region after it: zh-Hant-TW), else the script that the region writes by CLDR's likely
    // subtags (zh-TW, zh-HK, zh-MO: Traditional; zh-CN, zh-SG: Simplified); a bare language
    // takes the first candidate.
    std::optional<QString> written = script;
    if (!written && region) {
        const QLocale likely(QLocale::codeToLanguage(*language), QLocale::AnyScript,
                             QLocale::codeToTerritory(*region));
        if (likely.language() == QLocale::codeToLanguage(*language))
            written = QLocale::scriptToCode(likely.script());
    }
    if (written) {
        for (AppLocale candidate : candidates) {
            const auto own = candidate.scriptCode();
            if (own && own->compare(*written, Qt::CaseInsensitive) == 0)
                return candidate;
        }
    }
    return candidates.first();
}

QList<QLocale> supportedUiLocales()
{
    QList<QLocale> out;
    for (AppLocale locale : AppLocaleCatalog::instance().locales)
        out.append(locale.toQLocale());
    return out;
}

}  // namespace ostrel
