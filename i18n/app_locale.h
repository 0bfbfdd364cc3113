#pragma once

#include <QHashFunctions>
#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace ostrel {

// One of the 22 interface languages. A class around the enumeration so that a value answers
// its codes and tag itself (`locale.tag()`), yet switches and compares like the enumeration.
class AppLocale {
public:
    enum Value : quint8 {
        en, ar, cs, de, el, es, fi, fr, id, it, ja, ko, nl, pl, pt, ro, ru, sv, tr, uk,
        zhHans, zhHant,
    };
    static constexpr int count = 22;

    constexpr AppLocale(Value value) : m_value(value) {}  // implicit, like the enumeration
    constexpr operator Value() const { return m_value; }
    constexpr int index() const { return m_value; }

    QString languageCode() const;
    std::optional<QString> scriptCode() const;   // "Hans" / "Hant" for the two Chinese values
    std::optional<QString> countryCode() const;  // absent for all 22
    // The codes present joined by "-": "en", "zh-Hant". The stored form of the "locale" setting.
    QString tag() const;
    // The value's name ("zhHant") and its text form ("AppLocale.zhHant").
    QString name() const;
    QString toString() const;
    // Language and script, no region: what the toolkit is told.
    QLocale toQLocale() const;

    // The value whose tag equals the text exactly (case-sensitive), if any.
    static std::optional<AppLocale> fromTag(const QString &tag);

private:
    Value m_value;
};

inline size_t qHash(AppLocale locale, size_t seed = 0) { return ::qHash(locale.index(), seed); }

// The base language and every language in enum order; searches over all languages run over
// this list, in this order.
struct AppLocaleCatalog {
    AppLocale baseLocale = AppLocale::en;
    std::array<AppLocale, AppLocale::count> locales{
        AppLocale::en, AppLocale::ar, AppLocale::cs, AppLocale::de, AppLocale::el,
        AppLocale::es, AppLocale::fi, AppLocale::fr, AppLocale::id, AppLocale::it,
        AppLocale::ja, AppLocale::ko, AppLocale::nl, AppLocale::pl, AppLocale::pt,
        AppLocale::ro, AppLocale::ru, AppLocale::sv, AppLocale::tr, AppLocale::uk,
        AppLocale::zhHans, AppLocale::zhHant,
    };

    static const AppLocaleCatalog &instance();
};

// The language for a language, script and region (each absent when not given): an exact
// match of all three codes first, else the only language with that language code; among
// several (Chinese), the one whose region matches, else the one of the given script or, with
// none given, of the script the region writes, else the first; English when none has the
// language code.
AppLocale matchAppLocale(const std::optional<QString> &language,
                         const std::optional<QString> &script = std::nullopt,
                         const std::optional<QString> &region = std::nullopt);

// The 22 languages as toolkit locales (language and script), in enum order.
QList<QLocale> supportedUiLocales();

}  // namespace ostrel
