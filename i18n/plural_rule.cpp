#include "plural_rule.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>

#include <QHash>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace ostrel {

namespace {

QString pick(qint64 count, const PluralForms &forms, PluralCategory category)
{
    const std::optional<QString> *chosen = nullptr;
    switch (category) {
    case PluralCategory::zero: chosen = &forms.zero; break;
    case PluralCategory::one: chosen = &forms.one; break;
    case PluralCategory::two: chosen = &forms.two; break;
    case PluralCategory::few: chosen = &forms.few; break;
    case PluralCategory::many: chosen = &forms.many; break;
    case PluralCategory::other: chosen = &forms.other; break;
    }
    if (*chosen)
        return **chosen;
    if (forms.other)
        return *forms.other;
    return QString::number(count);
}

std::optional<PluralCategory> categoryNamed(const icu::UnicodeString &keyword)
{
    static const struct {
        const char16_t *name;
        PluralCategory category;
    } names[] = {
        {u"zero", PluralCategory::zero}, {u"one", PluralCategory::one},
        {u"two", PluralCategory::two},   {u"few", PluralCategory::few},
        {u"many", PluralCategory::many}, {u"other", PluralCategory::other},
    };
    for (const auto &name : names)
        if (keyword == name.name)
            return name.category;
    return std::nullopt;
}

// ICU's rules of a language, parsed once per tag and kept for the run. A tag ICU cannot place
// gets its root rules. GUI thread only, like the texts that use them.
std::shared_ptr<icu::PluralRules> rulesFor(const QString &languageTag)
{
    static QHash<QString, std::shared_ptr<icu::PluralRules>> cache;
    if (auto cached = cache.value(languageTag))
        return cached;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale =
        icu::Locale::forLanguageTag(languageTag.toLatin1().constData(), status);
    std::shared_ptr<icu::PluralRules> rules;
    if (U_SUCCESS(status))
        rules.reset(icu::PluralRules::forLocale(locale, status));
    if (!rules || U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        rules.reset(icu::PluralRules::forLocale(icu::Locale::getRoot(), status));
    }
    if (!rules || U_FAILURE(status))
        return nullptr;
    cache.insert(languageTag, rules);
    return rules;
}

PluralCategory categoryOf(const icu::PluralRules *rules, qint64 count)
{
    if (!rules)
        return PluralCategory::other;
    // Whole numbers only: a double holds every count an age reaches exactly.
    const double magnitude = count < 0 ? -double(count) : double(count);
    return categoryNamed(rules->select(magnitude)).value_or(PluralCategory::other);
}

}  // namespace

QString simplePluralRule(qint64 count, const PluralForms &forms)
{
    if (count == 0)
        return pick(count, forms, PluralCategory::zero);
    if (count == 1)
        return pick(count, forms, PluralCategory::one);
    return pick(count, forms, PluralCategory::other);
}

PluralRule cldrPluralRule(const QString &languageTag)
{
    return [rules = std::shared_ptr<const icu::PluralRules>(rulesFor(languageTag))](qint64 count, const PluralForms &forms) {
        return pick(count, forms, categoryOf(rules.get(), count));
    };
}

PluralCategory cldrPluralCategory(const QString &languageTag, qint64 count)
{
    return categoryOf(rulesFor(languageTag).get(), count);
}

QList<PluralCategory> cldrPluralCategories(const QString &languageTag)
{
    QList<PluralCategory> out;
    const auto rules = rulesFor(languageTag);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::StringEnumeration> keywords(rules ? rules->getKeywords(status)
                                                                 : nullptr);
    if (keywords && U_SUCCESS(status)) {
        while (const icu::UnicodeString *keyword = keywords->snext(status)) {
            if (U_FAILURE(status))
                break;
            if (const auto category = categoryNamed(*keyword))
                out.append(*category);
        }
    }
    if (!out.contains(PluralCategory::other))
        out.append(PluralCategory::other);
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<double> cldrSingleNumberOf(const QString &languageTag, PluralCategory category)
{
    static const char16_t *const names[] = {u"zero", u"one", u"two", u"few", u"many", u"other"};
    const auto rules = rulesFor(languageTag);
    if (!rules)
        return std::nullopt;
    // CLDR's samples list every number of a finite category (1.0 and 1.00 are the same number
    // as 1, and are left out where whole numbers exist).
    double samples[2];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t found = rules->getSamples(
        icu::UnicodeString(names[int(category)]), samples, 2, status);
    if (U_FAILURE(status) || found != 1)
        return std::nullopt;
    return samples[0];
}

PluralRule defaultPluralRuleFor(const QString &languageCode)
{
    static const char *const ownRules[] = {"ar", "cs", "de", "en", "es", "fr", "it",
                                           "ja", "pl", "ru", "sv", "uk", "vi"};
    for (const char *own : ownRules)
        if (languageCode == QLatin1String(own))
            return cldrPluralRule(languageCode);
    const QString warning = QStringLiteral("Resolver for <lang = ") + languageCode
                            + QStringLiteral("> not specified! Please configure it via "
                                             "LocaleSettings.setPluralResolver. A fallback is "
                                             "used now.");
    std::printf("%s\n", warning.toUtf8().constData());
    std::fflush(stdout);
    return simplePluralRule;
}

}  // namespace ostrel
