#include "app/composition_root.h"
#include "core/state/container.h"
#include "core/state/providers.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/settings_store.h"
#include "core/storage/support_folder.h"
#include "i18n/locale_settings.h"
#include "tests/support/coro_test.h"
#include "tests/support/log_capture.h"
#include "tests/support/no_room_for_files.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace ostrel {
namespace {

using test::runTask;

// The start with the support folder in a scratch folder.
class SettingsStartTest : public ::testing::Test {
protected:
    void SetUp() override { setSupportFolderOverride(dir.path()); }
    void TearDown() override { setSupportFolderOverride(std::nullopt); }

    QTemporaryDir dir;
};

TEST_F(SettingsStartTest, AFirstStartWritesTheDefaultsAndGivesTwentyLanguagesTheSimpleRule)
{
    CompositionRoot root;
    runTask(root.initApp({}));
    QFile file(settingsFilePath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().size(), 5);
    EXPECT_EQ(root.container().read(settingsProvider).state().historyDepth, 200);
    for (AppLocale locale : AppLocaleCatalog::instance().locales) {
        const auto texts = LocaleSettings::shared().translations(locale);
        const bool ruled = texts && texts->translationInfo().cardinalRule;
        EXPECT_EQ(ruled, locale != AppLocale::en && locale != AppLocale::de)
            << locale.tag().toStdString();
    }
}

TEST_F(SettingsStartTest, ASettingsStoreThatCannotBeOpenedEndsTheStart)
{
    ASSERT_TRUE(QDir().mkpath(settingsFilePath(dir.path())));  // a folder in the file's place
    try {
        CompositionRoot root;
        runTask(root.initApp({}));
        ADD_FAILURE() << "the start went on";
    } catch (const SettingsStoreError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Cannot delete the unreadable settings file ")))
            << e.what();
    }
}

// A value of the wrong type, whichever setting it is, costs a warning and that setting's
// default, never the start.
TEST_F(SettingsStartTest, AWrongTypeOfAnySettingWarnsAndUsesItsDefault)
{
    const struct {
        const char *key;
        QJsonValue stored;
    } cases[] = {
        {"history_encryption", QStringLiteral("yes")},
        {"history_encryption", 1},
        {"history_depth", QStringLiteral("many")},
        {"autostart", QStringLiteral("on")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        QFile::remove(settingsFilePath(dir.path()));
        {
            QFile file(settingsFilePath(dir.path()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("ostrel.") + c.key, c.stored}})
                           .toJson());
        }
        test::LogCapture logs;
        CompositionRoot root;
        runTask(root.initApp({}));
        const SettingsState state = root.container().read(settingsProvider).state();
        EXPECT_TRUE(state.historyEncryption);
        EXPECT_EQ(state.historyDepth, 200);
        EXPECT_TRUE(state.autostart);
        const QStringList warnings = logs.messages(QStringLiteral("PersistenceService"));
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const QString &w) {
            return w.startsWith(QStringLiteral("Failed to read a setting, using its default: "))
                   && w.contains(QString::fromUtf8(c.key));
        })) << warnings.join('\n').toStdString();
    }
}

// A settings file that cannot take the missing defaults (a full disk, a read-only file) is no
// reason to stop: the defaults serve from memory.
TEST_F(SettingsStartTest, ASettingsFileThatCannotBeWrittenStartsOnTheDefaults)
{
    {
        QFile file(settingsFilePath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"ostrel.history_depth": 50})");
    }
    test::LogCapture logs;
    CompositionRoot root;
    {
        test::NoRoomForFiles full;
        runTask(root.initApp({}));
    }
    const SettingsState state = root.container().read(settingsProvider).state();
    EXPECT_EQ(state.historyDepth, 50);
    EXPECT_TRUE(state.historyEncryption);
    const QStringList warnings = logs.messages(QStringLiteral("PersistenceService"));
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const QString &w) {
        return w.startsWith(
            QStringLiteral("Settings file could not be written, using the defaults in memory: "));
    })) << warnings.join('\n').toStdString();
}

// The real program: a clear message and a non-zero exit code.
TEST(ProgramStartTest, EndsWithAMessageAndExitCodeOneWhenTheSettingsCannotBeOpened)
{
    QTemporaryDir home;
    const QString settingsFile = home.filePath(QStringLiteral("data/Corvane/Ostrel/settings.json"));
    ASSERT_TRUE(QDir().mkpath(settingsFile));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(OSTREL_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral(
        "Ostrel could not start: Cannot delete the unreadable settings file ")
                                + settingsFile))
        << errors.toStdString();
}

}  // namespace
}  // namespace ostrel
