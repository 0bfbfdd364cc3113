#include "plural_rule.h"

#include <cstdio>

namespace ostrel {

namespace {

enum class Form { zero, one, two, few, many, other };

QString pick(qint64 count, const PluralForms &forms, Form form)
{
    const std::optional<QString> *chosen = nullptr;
    switch (form) {
    case Form::zero: chosen = &forms.zero; break;
    case Form::one: chosen = &forms.one; break;
    case Form::two: chosen = &forms.two; break;
    case Form::few: chosen = &forms.few; break;
    case Form::many: chosen = &forms.many; break;
    case Form::other: chosen = &forms.other; break;
    }
    if (*chosen)
        return **chosen;
    if (forms.other)
        return *forms.other;
    return QString::number(count);
}

// CLDR cardinal categories for whole numbers; only the forms these languages use.
Form englishLike(qint64 n) { return n == 1 ? Form::one : Form::other; }
Form french(qint64 n) { return n == 0 || n == 1 ? Form::one : Form::other; }
Form noPlural(qint64) { return Form::other; }
Form czech(qint64 n)
{
    if (n == 1)
        return Form::one;
    return n >= 2 && n <= 4 ? Form::few : Form::other;
}
Form polish(qint64 n)
{
    if (n == 1)
        return Form::one;
    const qint64 d = n % 10, h = n % 100;
    return d >= 2 && d <= 4 && !(h >= 12 && h <= 14) ? Form::few : Form::many;
}
Form eastSlavic(qint64 n)
{
    const qint64 d = n % 10, h = n % 100;
    if (d == 1 && h != 11)
        return Form::one;
    return d >= 2 && d <= 4 && !(h >= 12 && h <= 14) ? Form::few : Form::many;
}
Form arabic(qint64 n)
{
    const qint64 h = n % 100;
    if (n == 0)
        return Form::zero;
    if (n == 1)
        return Form::one;
    if (n == 2)
        return Form::two;
    if (h >= 3 && h <= 10)
        return Form::few;
    return h >= 11 ? Form::many : Form::other;
}

PluralRule ruleOf(Form (*category)(qint64))
{
    return [category](qint64 count, const PluralForms &forms) {
        return pick(count, forms, category(count < 0 ? -count : count));
    };
}

}  // namespace

QString simplePluralRule(qint64 count, const PluralForms &forms)
{
    if (count == 0)
        return pick(count, forms, Form::zero);
    if (count == 1)
        return pick(count, forms, Form::one);
    return pick(count, forms, Form::other);
}

PluralRule defaultPluralRuleFor(const QString &languageCode)
{
    static const struct {
        const char *code;
        Form (*category)(qint64);
    } ownRules[] = {
        {"ar", arabic},      {"cs", czech},       {"de", englishLike}, {"en", englishLike},
        {"es", englishLike}, {"fr", french},      {"it", englishLike}, {"ja", noPlural},
        {"pl", polish},      {"ru", eastSlavic},  {"sv", englishLike}, {"uk", eastSlavic},
        {"vi", noPlural},
    };
    for (const auto &own : ownRules)
        if (languageCode == QLatin1String(own.code))
            return ruleOf(own.category);
    const QString warning = QStringLiteral("Resolver for <lang = ") + languageCode
                            + QStringLiteral("> not specified! Please configure it via "
                                             "LocaleSettings.setPluralResolver. A fallback is "
                                             "used now.");
    std::printf("%s\n", warning.toUtf8().constData());
    std::fflush(stdout);
    return simplePluralRule;
}

}  // namespace ostrel
