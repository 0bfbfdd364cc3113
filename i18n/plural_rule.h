#pragma once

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

// A cardinal plural rule: picks the text for a count among the supplied forms.
using PluralRule = std::function<QString(qint64 count, const PluralForms &forms)>;

// 0 takes the zero form, 1 the one form, every other count the other form; a missing form
// falls back to the other form, and without that to the count in decimal digits. Never picks
// two, few or many.
QString simplePluralRule(qint64 count, const PluralForms &forms);

// The runtime's own rule for "ar", "cs", "de", "en", "es", "fr", "it", "ja", "pl", "ru", "sv",
// "uk" and "vi" (the CLDR cardinal rules for whole numbers). For any other code it prints a
// warning on standard output and returns simplePluralRule.
PluralRule defaultPluralRuleFor(const QString &languageCode);

}  // namespace ostrel
