#include "i18n/app_locale.h"
#include "i18n/locale_tag.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

const std::optional<QString> none;

std::optional<QString> code(const char *text)
{
    return QString::fromLatin1(text);
}

TEST(AppLocaleTest, TheTwentyTwoLanguagesInOrderWithTheirTags)
{
    const char *const tags[] = {"en", "ar", "cs", "de", "el", "es", "fi", "fr",
                                "id", "it", "ja", "ko", "nl", "pl", "pt", "ro",
                                "ru", "sv", "tr", "uk", "zh-Hans", "zh-Hant"};
    const auto &locales = AppLocaleCatalog::instance().locales;
    ASSERT_EQ(std::size(tags), locales.size());
    EXPECT_EQ(AppLocaleCatalog::instance().baseLocale, AppLocale::en);
    for (size_t i = 0; i < locales.size(); ++i) {
        EXPECT_EQ(locales[i].index(), int(i));
        EXPECT_EQ(locales[i].tag(), QLatin1String(tags[i]));
        EXPECT_EQ(AppLocale::fromTag(QLatin1String(tags[i])), locales[i]);
        EXPECT_FALSE(locales[i].countryCode());
    }
    EXPECT_EQ(AppLocale(AppLocale::zhHant).languageCode(), QStringLiteral("zh"));
    EXPECT_EQ(AppLocale(AppLocale::zhHant).scriptCode(), code("Hant"));
    EXPECT_EQ(AppLocale(AppLocale::zhHans).toString(), QStringLiteral("AppLocale.zhHans"));
    EXPECT_EQ(AppLocale(AppLocale::en).toString(), QStringLiteral("AppLocale.en"));
}

TEST(AppLocaleTest, FromTagIsExactAndCaseSensitive)
{
    for (const char *tag : {"EN", "zh-hant", "zh", "zh_Hant", "en-US", " en", ""})
        EXPECT_FALSE(AppLocale::fromTag(QLatin1String(tag))) << tag;
}

TEST(AppLocaleTest, SupportedUiLocalesCarryLanguageAndScript)
{
    const QList<QLocale> locales = supportedUiLocales();
    ASSERT_EQ(locales.size(), 22);
    EXPECT_EQ(locales[0].language(), QLocale::English);
    EXPECT_EQ(locales[21].language(), QLocale::Chinese);
    EXPECT_EQ(locales[21].script(), QLocale::TraditionalHanScript);
    EXPECT_EQ(locales[20].script(), QLocale::SimplifiedHanScript);
}

struct MatchCase {
    std::optional<QString> language, script, region;
    AppLocale expected;
};

TEST(AppLocaleTest, MatchingPrefersExactCodesThenTheOnlyCandidateThenTheScriptThenTheFirst)
{
    const MatchCase cases[] = {
        {code("zh"), none, none, AppLocale::zhHans},
        {code("zh"), code("Hant"), none, AppLocale::zhHant},
        {code("zh"), code("Hans"), none, AppLocale::zhHans},
        // No value has a region: the script decides, given or as the region writes it.
        {code("zh"), code("Hant"), code("TW"), AppLocale::zhHant},
        {code("zh"), code("Hant"), code("CN"), AppLocale::zhHant},
        {code("zh"), code("hant"), none, AppLocale::zhHant},
        {code("zh"), code("Hans"), code("TW"), AppLocale::zhHans},
        {code("zh"), none, code("TW"), AppLocale::zhHant},
        {code("zh"), none, code("HK"), AppLocale::zhHant},
        {code("zh"), none, code("MO"), AppLocale::zhHant},
        {code("zh"), none, code("CN"), AppLocale::zhHans},
        {code("zh"), none, code("SG"), AppLocale::zhHans},
        {code("zh"), none, code("US"), AppLocale::zhHans},
        {code("zh"), code("Latn"), none, AppLocale::zhHans},
        {code("pt"), none, code("BR"), AppLocale::pt},
        {code("fr"), none, code("CA"), AppLocale::fr},
        {code("de"), code("Latn"), code("AT"), AppLocale::de},
        {code("he"), none, none, AppLocale::en},
        {code("xx"), none, none, AppLocale::en},
        {none, none, none, AppLocale::en},
    };
    for (const MatchCase &c : cases)
        EXPECT_EQ(matchAppLocale(c.language, c.script, c.region), c.expected)
            << c.language.value_or("-").toStdString() << " " << c.script.value_or("-").toStdString()
            << " " << c.region.value_or("-").toStdString();
}

struct TagCase {
    const char *tag;
    std::optional<LocaleParts> expected;
};

TEST(LocaleTagTest, TheWholeTagMustFitTheGrammar)
{
    const TagCase cases[] = {
        {"en", LocaleParts{code("en"), none, none}},
        {"zh-Hant", LocaleParts{code("zh"), code("Hant"), none}},
        {"zh-hant", LocaleParts{code("zh"), code("hant"), none}},
        {"zh_Hant_TW", LocaleParts{code("zh"), code("Hant"), code("TW")}},
        {"de_AT", LocaleParts{code("de"), none, code("AT")}},
        {"pt-BR", LocaleParts{code("pt"), none, code("BR")}},
        {"es-419", LocaleParts{code("es"), none, code("419")}},
        {"fil", LocaleParts{code("fil"), none, none}},
        {"[x-klingon]", LocaleParts{code("x-klingon"), none, none}},
        {"en-[north]", LocaleParts{code("en"), none, code("north")}},
        {"EN", std::nullopt},
        {"", std::nullopt},
        {"e", std::nullopt},
        {"engl", std::nullopt},
        {"en-us", std::nullopt},
        {"en-US-x", std::nullopt},
        {"[]", std::nullopt},
        {"en-", std::nullopt},
        {"en US", std::nullopt},
    };
    for (const TagCase &c : cases)
        EXPECT_EQ(parseLocaleTag(QLatin1String(c.tag)), c.expected) << c.tag;
}

struct SystemCase {
    const char *entry;
    LocaleParts expected;
};

TEST(LocaleTagTest, SystemLanguagesAreReadLenientlyWithDeprecatedCodesReplaced)
{
    const SystemCase cases[] = {
        {"in-ID", {code("id"), none, code("ID")}},
        {"in_ID", {code("id"), none, code("ID")}},
        {"iw", {code("he"), none, none}},
        {"ji", {code("yi"), none, none}},
        {"jw", {code("jv"), none, none}},
        {"mo", {code("ro"), none, none}},
        {"aam", {code("aas"), none, none}},
        {"yuu", {code("yug"), none, none}},
        {"de-DD", {code("de"), none, code("DE")}},
        {"my-BU", {code("my"), none, code("MM")}},
        {"fr-FX", {code("fr"), none, code("FR")}},
        {"pt-TP", {code("pt"), none, code("TL")}},
        {"ar-YD", {code("ar"), none, code("YE")}},
        {"fr-ZR", {code("fr"), none, code("CD")}},
        {"zh-Hant-TW", {code("zh"), code("Hant"), code("TW")}},
        {"id-Latn-ID", {code("id"), code("Latn"), code("ID")}},
        {"de_DE.UTF-8@euro", {code("de"), none, code("DE")}},
        {"ca-ES-valencia", {code("ca"), none, code("ES")}},
        {"es-419", {code("es"), none, code("419")}},
        {"", {none, none, none}},
    };
    for (const SystemCase &c : cases)
        EXPECT_EQ(systemLocaleParts(QLatin1String(c.entry)), c.expected) << c.entry;
}

TEST(LocaleTagTest, TagsJoinThePartsPresent)
{
    EXPECT_EQ((LocaleParts{code("zh"), code("Hant"), code("TW")}.tag()), QStringLiteral("zh-Hant-TW"));
    EXPECT_EQ((LocaleParts{code("id"), none, code("ID")}.tag()), QStringLiteral("id-ID"));
    EXPECT_EQ((LocaleParts{}.tag()), QString());
}

}  // namespace
}  // namespace ostrel
