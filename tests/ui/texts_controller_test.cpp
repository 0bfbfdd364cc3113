#include "i18n/locale_settings.h"
#include "tests/i18n/fake_system_languages.h"
#include "tests/support/coro_test.h"
#include "ui/controllers/app_info.h"
#include "ui/controllers/texts_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace ostrel {
namespace {

TEST(TextsController, TextsByKeyCountTextsAndTheVersionLabel)
{
    LocaleSettings settings(std::make_unique<test::FakeSystemLanguages>(QStringList{"en-US"}));
    TextsController texts(settings);
    EXPECT_EQ(texts.textMap().value(QStringLiteral("about")).toString(), QStringLiteral("About"));
    EXPECT_EQ(texts.textMap().value(QStringLiteral("appName")).toString(), QStringLiteral("Ostrel"));
    EXPECT_EQ(texts.textMap().size(), plainTextCount);
    EXPECT_EQ(texts.count(QStringLiteral("hours"), 1), QStringLiteral("1 hour"));
    EXPECT_EQ(texts.count(QStringLiteral("hours"), 5), QStringLiteral("5 hours"));
    EXPECT_EQ(texts.versionLabel(QStringLiteral("1.0.0")), QStringLiteral("Version: 1.0.0"));
}

TEST(TextsController, ALanguageSwitchRebindsEveryTextAtOnceAndArabicRunsRightToLeft)
{
    LocaleSettings settings(std::make_unique<test::FakeSystemLanguages>(QStringList{"en-US"}));
    TextsController texts(settings);
    QSignalSpy changed(&texts, &TextsController::changed);
    const int revision = texts.revision();
    EXPECT_EQ(texts.layoutDirection(), Qt::LeftToRight);

    test::runTask(settings.switchLocale(AppLocale::ar, false));
    if (changed.isEmpty()) {
        ASSERT_TRUE(changed.wait(5000));
    }
    EXPECT_EQ(texts.localeTag(), QStringLiteral("ar"));
    EXPECT_TRUE(texts.rightToLeft());
    EXPECT_GT(texts.revision(), revision);
    EXPECT_EQ(texts.textMap().size(), plainTextCount);

    const qsizetype before = changed.size();
    test::runTask(settings.switchLocale(AppLocale::de, false));
    if (changed.size() == before) {
        ASSERT_TRUE(changed.wait(5000));
    }
    EXPECT_EQ(texts.localeTag(), QStringLiteral("de"));
    EXPECT_FALSE(texts.rightToLeft());
}

TEST(AppIconAsset, PixelRatioPicksTheIconSize)
{
    struct Case {
        qreal ratio;
        const char *asset;
    } cases[] = {
        {1.0, "assets/img/app_icon-256.png"}, {1.5, "assets/img/app_icon-512.png"},
        {2.0, "assets/img/app_icon-512.png"}, {2.5, "assets/img/app_icon-1024.png"},
        {0.75, "assets/img/app_icon-256.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(appIconAsset(c.ratio), QString::fromUtf8(c.asset)) << c.ratio;
}

}  // namespace
}  // namespace ostrel
