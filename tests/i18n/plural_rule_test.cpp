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
