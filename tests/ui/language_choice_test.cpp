// The language dialog's choice over real settings in a scratch file and a language state of
// its own: what is stored, what the interface switches to, the tray rebuilt after, and the
// exported translation source.
#include "core/settings/settings_notifier.h"
#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "core/support/display_format.h"
#include "i18n/locale_settings.h"
#include "tests/i18n/fake_system_languages.h"
#include "tests/support/coro_test.h"
#include "ui/controllers/language_choice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <stdexcept>

namespace ostrel {
namespace {

using test::runTask;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LanguageChoiceTest : public ::testing::Test {
protected:
    QString storedLocale() const
    {
        const auto reopened = SettingsStore::open(scratch.filePath(QStringLiteral("settings.json")));
        const std::optional<AppLocale> locale = SettingsAccess(*reopened).read<&SettingsState::locale>();
        return locale ? locale->tag() : QStringLiteral("(none)");
    }

    QTemporaryDir scratch;
    std::unique_ptr<SettingsStore> store{SettingsStore::open(scratch.filePath(QStringLiteral("settings.json")))};
    SettingsNotifier settings{SettingsAccess(*store), SettingsEffects{}};
    // The system speaks French: "System" must land there, not in English.
    LocaleSettings locales{std::make_unique<test::FakeSystemLanguages>(QStringList{"fr-FR"})};
    QStringList trayCalls;
    bool trayFails = false;
    LanguageChoice choice{settings, locales, [this]() -> QCoro::Task<void> {
        trayCalls << locales.activeLocale().tag();
        if (trayFails)
            throw std::runtime_error("no tray host");
        co_return;
    }};
};

TEST_F(LanguageChoiceTest, ALanguageIsStoredSwitchedToAndTheTrayRebuiltInIt)
{
    QSignalSpy selected(&choice, &LanguageChoice::selected);
    QSignalSpy tagChanged(&choice, &LanguageChoice::chosenTagChanged);
    runTask(choice.selectLanguage(AppLocale::de));
    EXPECT_EQ(storedLocale(), QStringLiteral("de"));
    EXPECT_EQ(locales.activeLocale(), AppLocale::de);
    EXPECT_EQ(choice.chosenTag(), QStringLiteral("de"));
    EXPECT_EQ(trayCalls, QStringList{QStringLiteral("de")});  // after the switch
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(tagChanged.count(), 1);
}

TEST_F(LanguageChoiceTest, SystemRemovesTheStoredTagAndFollowsTheSystemLanguage)
{
    runTask(choice.selectLanguage(AppLocale::de));
    runTask(choice.selectLanguage(std::nullopt));
    EXPECT_EQ(storedLocale(), QStringLiteral("(none)"));
    EXPECT_EQ(choice.chosenTag(), QString());
    EXPECT_EQ(locales.activeLocale(), AppLocale::fr);
    EXPECT_TRUE(locales.followDevice());
}

TEST_F(LanguageChoiceTest, AFailingTrayLeavesTheChangeStanding)
{
    trayFails = true;
    QSignalSpy selected(&choice, &LanguageChoice::selected);
    runTask(choice.selectLanguage(AppLocale::ja));
    EXPECT_EQ(storedLocale(), QStringLiteral("ja"));
    EXPECT_EQ(locales.activeLocale(), AppLocale::ja);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(LanguageChoiceTest, NamesAreEmptyUntilThePreloadThenEveryLanguageHasItsOwn)
{
    const QVariantList before = choice.options();
    ASSERT_EQ(before.size(), AppLocale::count);
    EXPECT_EQ(before[0].toMap().value("tag").toString(), QStringLiteral("en"));
    EXPECT_EQ(before[0].toMap().value("label").toString(), QStringLiteral("English"));
    EXPECT_EQ(before[3].toMap().value("label").toString(), QString());  // Deutsch, not loaded

    QSignalSpy optionsChanged(&choice, &LanguageChoice::optionsChanged);
    choice.preload();
    ASSERT_TRUE(optionsChanged.wait(10000));
    const QVariantList after = choice.options();
    const QHash<QString, QString> expected{{"de", "Deutsch"}, {"ar", "العربية"},
                                           {"zh-Hant", "繁體中文"}, {"id", "Indonesian"},
                                           {"ru", "Русский"}};
    for (const QVariant &option : after) {
        const QVariantMap o = option.toMap();
        EXPECT_FALSE(o.value("label").toString().isEmpty()) << qPrintable(o.value("tag").toString());
        if (expected.contains(o.value("tag").toString())) {
            EXPECT_EQ(o.value("label").toString(), expected.value(o.value("tag").toString()));
        }
    }
}

TEST_F(LanguageChoiceTest, ExportWritesTheChosenSourceUnderTheSuggestedName)
{
    struct Case {
        std::optional<AppLocale> chosen;
        QString name;
        QString asset;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Ostrel (en).json"), QStringLiteral("assets/i18n/en.json")},
        {AppLocale::de, QStringLiteral("Ostrel (de).json"), QStringLiteral("assets/i18n/de.json")},
        {AppLocale::zhHant, QStringLiteral("Ostrel (zh-Hant).json"), QStringLiteral("assets/i18n/zh-Hant.json")},
    };
    for (const Case &c : cases) {
        runTask(settings.set<&SettingsState::locale>(c.chosen));
        // The name is the same whatever language the interface shows.
        runTask(locales.switchLocale(AppLocale::ar, false));
        EXPECT_EQ(choice.suggestedFileName(), c.name);
        const QString target = scratch.filePath(c.name);
        QFile stale(target);  // a file already there is replaced
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("stale");
        stale.close();
        EXPECT_EQ(choice.exportTo(QUrl::fromLocalFile(target)), QString());
        const QByteArray source = bytesOf(assetFilePath(c.asset));
        ASSERT_FALSE(source.isEmpty()) << qPrintable(c.asset);
        EXPECT_EQ(bytesOf(target), source) << qPrintable(c.name);
    }
}

TEST_F(LanguageChoiceTest, AFailedWriteGivesItsTextAndLeavesNothing)
{
    const QString target = scratch.filePath(QStringLiteral("missing folder/Ostrel (en).json"));
    EXPECT_FALSE(choice.exportTo(QUrl::fromLocalFile(target)).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace ostrel
