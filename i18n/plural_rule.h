#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ostrel {

// The forms a count text supplies, each already holding the count; absent when the language
// does not supply that form.
struct PluralForms {
    std::optional<QString> zero;
    std::optional<QString> one;
    std::optional<QString> two;
    std::optional<QString> few;
    std::optional<QString> many;
    std::optional<QString> other;
};

// The plural categories of the Unicode plural rules, in the order of PluralForms and of the
// translation sources' form names.
enum class PluralCategory { zero, one, two, few, many, other };

// A cardinal plural rule: picks the text for a count among the supplied forms.
using PluralRule = std::function<QString(qint64 count, const PluralForms &forms)>;

// 0 takes the zero form, 1 the one form, every other count the other form; a missing form
// falls back to the other form, and without that to the count in decimal digits. Never picks
// two, few or many.
QString simplePluralRule(qint64 count, const PluralForms &forms);

// The CLDR cardinal rule of a language (a BCP 47 tag: "ru", "zh-Hant"), as ICU carries it: the
// category of the count picks the form; a form the texts lack falls back as in
// simplePluralRule. A tag ICU has no rules for gets CLDR's root rule (every count "other").
PluralRule cldrPluralRule(const QString &languageTag);
// The CLDR category of a whole number in a language (of a negative number, of its magnitude).
PluralCategory cldrPluralCategory(const QString &languageTag, qint64 count);
// The categories of a language's CLDR cardinal rules, fractions included ("other" always), in
// enum order.
QList<PluralCategory> cldrPluralCategories(const QString &languageTag);
// The one number a category of the language holds ("one" of English: 1, "zero" of Arabic: 0),
// or none when it holds more than one ("one" of Russian: 1, 21, 31...; "one" of French: 0, 1)
// or none at all. Only a form of such a category may be a fixed text without the count.
std::optional<double> cldrSingleNumberOf(const QString &languageTag, PluralCategory category);

// The runtime's own rule for "ar", "cs", "de", "en", "es", "fr", "it", "ja", "pl", "ru", "sv",
// "uk" and "vi" (their CLDR rules). For any other code it prints a warning on standard output
// and returns simplePluralRule.
PluralRule defaultPluralRuleFor(const QString &languageCode);

}  // namespace ostrel
