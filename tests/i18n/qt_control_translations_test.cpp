#include "i18n/locale_settings.h"
#include "i18n/qt_control_translations.h"
#include "tests/i18n/fake_system_languages.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::runTask;

// The text of the toolkit's own Cancel button, as its standard dialogs read it.
QString toolkitCancel()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

class QtControlTranslationsTest : public ::testing::Test {
protected:
    LocaleSettings settings{std::make_unique<test::FakeSystemLanguages>(QStringList{})};
};

TEST_F(QtControlTranslationsTest, EveryLanguageTheToolkitHasACatalogueForIsInstalled)
{
    // Debian's catalogues: all the interface languages but Greek, Indonesian and Romanian.
    const QString directory = QtControlTranslations::defaultDirectory();
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        if (locale == AppLocale::en || locale == AppLocale::el || locale == AppLocale::id
            || locale == AppLocale::ro)
            continue;
        EXPECT_TRUE(QFileInfo::exists(directory + QLatin1Char('/')
                                      + QtControlTranslations::catalogueName(locale)
                                      + QStringLiteral(".qm")))
            << QtControlTranslations::catalogueName(locale).toStdString()
            << " missing: is qt6-translations-l10n installed?";
    }
}

TEST_F(QtControlTranslationsTest, TheToolkitsTextsFollowEachSwitch)
{
    QtControlTranslations qtTexts(settings);
    EXPECT_FALSE(qtTexts.installedLocale());
    EXPECT_EQ(toolkitCancel(), QStringLiteral("Cancel"));

    runTask(settings.switchLocale(AppLocale::de, false));
    EXPECT_EQ(qtTexts.installedLocale(), AppLocale::de);
    EXPECT_EQ(toolkitCancel(), QStringLiteral("Abbrechen"));

    runTask(settings.switchLocale(AppLocale::zhHant, false));
    EXPECT_EQ(qtTexts.installedLocale(), AppLocale::zhHant);
    EXPECT_EQ(toolkitCancel(), QString::fromUtf8("取消"));

    // No catalogue for Greek: the toolkit's English, not the Chinese left from before.
    runTask(settings.switchLocale(AppLocale::el, false));
    EXPECT_FALSE(qtTexts.installedLocale());
    EXPECT_EQ(toolkitCancel(), QStringLiteral("Cancel"));

    runTask(settings.switchLocale(AppLocale::fr, false));
    runTask(settings.switchLocale(AppLocale::en, false));
    EXPECT_FALSE(qtTexts.installedLocale());
    EXPECT_EQ(toolkitCancel(), QStringLiteral("Cancel"));
}

TEST_F(QtControlTranslationsTest, ALanguageChosenBeforehandIsFollowedAtOnce)
{
    runTask(settings.switchLocale(AppLocale::ja, false));
    {
        QtControlTranslations qtTexts(settings);
        EXPECT_EQ(qtTexts.installedLocale(), AppLocale::ja);
        EXPECT_NE(toolkitCancel(), QStringLiteral("Cancel"));
    }
    // Gone with its owner.
    EXPECT_EQ(toolkitCancel(), QStringLiteral("Cancel"));
}

TEST_F(QtControlTranslationsTest, AFolderWithoutCataloguesLeavesTheToolkitInEnglish)
{
    QtControlTranslations qtTexts(settings, QStringLiteral("/nonexistent/translations"));
    runTask(settings.switchLocale(AppLocale::de, false));
    EXPECT_FALSE(qtTexts.installedLocale());
    EXPECT_EQ(toolkitCancel(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace ostrel
