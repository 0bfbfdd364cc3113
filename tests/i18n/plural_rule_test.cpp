#include "i18n/plural_rule.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The Arabic forms of "hours": every form supplied.
PluralForms arabicHours(qint64 n)
{
    return {q("0 ساعة"), q("ساعة واحدة"), q("ساعتان"), QString::number(n) + q(" ساعات"),
            QString::number(n) + q(" ساعة"), QString::number(n) + q(" ساعة")};
}

PluralForms oneOther(qint64 n)
{
    return {std::nullopt, q("1 hour"), std::nullopt, std::nullopt, std::nullopt,
            QString::number(n) + q(" hours")};
}

// The Polish forms: one, few, many, other.
PluralForms polishHours(qint64 n)
{
    return {std::nullopt, q("1 godzina"), std::nullopt, QString::number(n) + q(" godziny"),
            QString::number(n) + q(" godzin"), QString::number(n) + q(" godziny")};
}

TEST(SimplePluralRuleTest, ZeroOneAndOtherOnlyNeverTwoFewOrMany)
{
    EXPECT_EQ(simplePluralRule(0, arabicHours(0)), q("0 ساعة"));
    EXPECT_EQ(simplePluralRule(1, arabicHours(1)), q("ساعة واحدة"));
    EXPECT_EQ(simplePluralRule(2, arabicHours(2)), q("2 ساعة"));
    EXPECT_EQ(simplePluralRule(3, arabicHours(3)), q("3 ساعة"));
    EXPECT_EQ(simplePluralRule(11, arabicHours(11)), q("11 ساعة"));

    EXPECT_EQ(simplePluralRule(1, polishHours(1)), q("1 godzina"));
    EXPECT_EQ(simplePluralRule(5, polishHours(5)), q("5 godziny"));
    EXPECT_EQ(simplePluralRule(22, polishHours(22)), q("22 godziny"));
}

TEST(SimplePluralRuleTest, MissingFormsFallBackToOtherThenToTheDigits)
{
    EXPECT_EQ(simplePluralRule(0, oneOther(0)), q("0 hours"));
    PluralForms onlyOther{};
    onlyOther.other = q("n hours");
    EXPECT_EQ(simplePluralRule(1, onlyOther), q("n hours"));
    EXPECT_EQ(simplePluralRule(0, PluralForms{}), q("0"));
    EXPECT_EQ(simplePluralRule(1, PluralForms{}), q("1"));
    EXPECT_EQ(simplePluralRule(1234, PluralForms{}), q("1234"));
}

TEST(DefaultPluralRuleTest, EnglishAndGermanTakeOneForOneAndOtherForEverythingElse)
{
    for (const char *code : {"en", "de"}) {
        testing::internal::CaptureStdout();
        const PluralRule rule = defaultPluralRuleFor(QLatin1String(code));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << code;
        EXPECT_EQ(rule(1, oneOther(1)), q("1 hour"));
        EXPECT_EQ(rule(0, oneOther(0)), q("0 hours"));
        EXPECT_EQ(rule(2, oneOther(2)), q("2 hours"));
        EXPECT_EQ(rule(1000, oneOther(1000)), q("1000 hours"));
    }
}

TEST(DefaultPluralRuleTest, TheRuntimesOwnRulesUseTheirLanguagesForms)
{
    const PluralRule polish = defaultPluralRuleFor(QStringLiteral("pl"));
    EXPECT_EQ(polish(5, polishHours(5)), q("5 godzin"));
    EXPECT_EQ(polish(3, polishHours(3)), q("3 godziny"));
    const PluralRule arabic = defaultPluralRuleFor(QStringLiteral("ar"));
    EXPECT_EQ(arabic(2, arabicHours(2)), q("ساعتان"));
}

// The categories CLDR gives whole numbers, written out from its rules by hand: ICU must read
// them the same way, or every count text of that language would be wrong.
struct CategoryCase {
    const char *tag;
    qint64 count;
    PluralCategory expected;
};

TEST(CldrPluralRuleTest, WholeNumbersFallIntoTheirLanguagesCategories)
{
    using C = PluralCategory;
    const CategoryCase cases[] = {
        {"ru", 1, C::one},    {"ru", 21, C::one},   {"ru", 101, C::one},  {"ru", 11, C::many},
        {"ru", 111, C::many}, {"ru", 3, C::few},    {"ru", 22, C::few},   {"ru", 12, C::many},
        {"ru", 5, C::many},   {"ru", 0, C::many},   {"uk", 21, C::one},   {"uk", 25, C::many},
        {"pl", 1, C::one},    {"pl", 21, C::many},  {"pl", 22, C::few},   {"pl", 12, C::many},
        {"cs", 3, C::few},    {"cs", 5, C::other},  {"cs", 0, C::other},  {"ro", 2, C::few},
        {"ro", 19, C::few},   {"ro", 20, C::other}, {"ro", 101, C::few},  {"ro", 0, C::few},
        {"ar", 0, C::zero},   {"ar", 2, C::two},    {"ar", 3, C::few},    {"ar", 11, C::many},
        {"ar", 100, C::other}, {"ar", 101, C::other}, {"ar", 111, C::many}, {"fr", 0, C::one},
        {"fr", 2, C::other},  {"fr", 1000000, C::many}, {"pt", 0, C::one}, {"es", 0, C::other},
        {"ja", 1, C::other},  {"zh-Hant", 1, C::other}, {"id", 1, C::other}, {"en", 0, C::other},
        {"ru", -21, C::one},
    };
    for (const CategoryCase &c : cases)
        EXPECT_EQ(cldrPluralCategory(QLatin1String(c.tag), c.count), c.expected)
            << c.tag << " " << c.count;
}

TEST(CldrPluralRuleTest, EachLanguageHasItsCategoriesAndOnlyFixedOnesHoldASingleNumber)
{
    using C = PluralCategory;
    EXPECT_EQ(cldrPluralCategories(QStringLiteral("ru")),
              (QList<C>{C::one, C::few, C::many, C::other}));
    EXPECT_EQ(cldrPluralCategories(QStringLiteral("cs")),
              (QList<C>{C::one, C::few, C::many, C::other}));
    EXPECT_EQ(cldrPluralCategories(QStringLiteral("ar")),
              (QList<C>{C::zero, C::one, C::two, C::few, C::many, C::other}));
    EXPECT_EQ(cldrPluralCategories(QStringLiteral("zh-Hans")), QList<C>{C::other});
    EXPECT_EQ(cldrPluralCategories(QStringLiteral("fr")), (QList<C>{C::one, C::many, C::other}));

    EXPECT_EQ(cldrSingleNumberOf(QStringLiteral("en"), C::one), 1.0);
    EXPECT_EQ(cldrSingleNumberOf(QStringLiteral("es"), C::one), 1.0);
    EXPECT_EQ(cldrSingleNumberOf(QStringLiteral("ar"), C::zero), 0.0);
    EXPECT_EQ(cldrSingleNumberOf(QStringLiteral("ar"), C::two), 2.0);
    EXPECT_FALSE(cldrSingleNumberOf(QStringLiteral("ru"), C::one));  // 1, 21, 31...
    EXPECT_FALSE(cldrSingleNumberOf(QStringLiteral("fr"), C::one));  // 0 and 1
    EXPECT_FALSE(cldrSingleNumberOf(QStringLiteral("cs"), C::many));  // fractions
    EXPECT_FALSE(cldrSingleNumberOf(QStringLiteral("en"), C::few));  // not English's
}

TEST(CldrPluralRuleTest, TheRulePicksTheCategorysFormAndFallsBackWhereItIsMissing)
{
    const PluralRule russian = cldrPluralRule(QStringLiteral("ru"));
    const auto russianMinutes = [](qint64 n) {
        const QString count = QString::number(n);
        return PluralForms{std::nullopt, count + q(" минута"), std::nullopt, count + q(" минуты"),
                           count + q(" минут"), count + q(" минуты")};
    };
    EXPECT_EQ(russian(3, russianMinutes(3)), q("3 минуты"));
    EXPECT_EQ(russian(5, russianMinutes(5)), q("5 минут"));
    EXPECT_EQ(russian(11, russianMinutes(11)), q("11 минут"));
    EXPECT_EQ(russian(21, russianMinutes(21)), q("21 минута"));
    // English forms under the Russian rule: few and many are missing, other stands in.
    EXPECT_EQ(russian(5, oneOther(5)), q("5 hours"));
    EXPECT_EQ(russian(5, PluralForms{}), q("5"));
    // A tag no rules are known for counts everything as other.
    EXPECT_EQ(cldrPluralRule(QStringLiteral("qq"))(1, oneOther(1)), q("1 hours"));
}

TEST(DefaultPluralRuleTest, AnotherLanguageWarnsAndFallsBackToTheSimpleRule)
{
    testing::internal::CaptureStdout();
    const PluralRule rule = defaultPluralRuleFor(QStringLiteral("zh"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Resolver for <lang = zh> not specified! Please configure it via "
              "LocaleSettings.setPluralResolver. A fallback is used now.\n");
    EXPECT_EQ(rule(0, arabicHours(0)), q("0 ساعة"));
    EXPECT_EQ(rule(2, arabicHours(2)), q("2 ساعة"));
}

}  // namespace
}  // namespace ostrel
