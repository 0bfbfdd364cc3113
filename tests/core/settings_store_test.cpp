#include "core/storage/settings_store.h"
#include "tests/support/no_room_for_files.h"
#include "core/storage/support_folder.h"
#include "tests/support/coro_test.h"
#include "tests/support/log_capture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using test::runTask;

QJsonObject fileObject(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Corvane/Ostrel/settings.json"));
};

TEST_F(SettingsStoreTest, AMissingFileOpensEmptyAndTheFirstWriteCreatesItsFolder)
{
    auto store = SettingsStore::open(path);
    EXPECT_FALSE(store->contains(QStringLiteral("theme_mode")));
    EXPECT_FALSE(store->getString(QStringLiteral("theme_mode")));
    EXPECT_FALSE(QFile::exists(path));
    runTask(store->setString(QStringLiteral("theme_mode"), QStringLiteral("dark")));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(SettingsStoreTest, EveryTypeSurvivesReopeningBehindTheKeyPrefix)
{
    auto store = SettingsStore::open(path);
    runTask(store->setString(QStringLiteral("text"), QStringLiteral("zh-Hant \u00e9")));
    runTask(store->setInt(QStringLiteral("argb"), 0xFF607D8BLL));
    runTask(store->setInt(QStringLiteral("large"), (qint64(1) << 62) + 1));
    runTask(store->setInt(QStringLiteral("negative"), -5));
    runTask(store->setDouble(QStringLiteral("width"), 412.5));
    runTask(store->setBool(QStringLiteral("flag"), false));
    // A read sees a write at once, before anything is reopened.
    EXPECT_EQ(store->getInt(QStringLiteral("argb")), 0xFF607D8BLL);

    const QJsonObject members = fileObject(path);
    EXPECT_EQ(members.keys(),
              (QStringList{"ostrel.argb", "ostrel.flag", "ostrel.large", "ostrel.negative",
                           "ostrel.text", "ostrel.width"}));

    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getString(QStringLiteral("text")), QStringLiteral("zh-Hant \u00e9"));
    EXPECT_EQ(reopened->getInt(QStringLiteral("argb")), 4284513675LL);
    EXPECT_EQ(reopened->getInt(QStringLiteral("large")), (qint64(1) << 62) + 1);
    EXPECT_EQ(reopened->getInt(QStringLiteral("negative")), -5);
    EXPECT_EQ(reopened->getDouble(QStringLiteral("width")), 412.5);
    EXPECT_EQ(reopened->getBool(QStringLiteral("flag")), false);
}

TEST_F(SettingsStoreTest, AWholeRealReadsBackAsARealAndAnIntegerAsAReal)
{
    auto store = SettingsStore::open(path);
    runTask(store->setDouble(QStringLiteral("window_width"), 400.0));
    runTask(store->setInt(QStringLiteral("history_depth"), 50));
    auto reopened = SettingsStore::open(path);
    EXPECT_EQ(reopened->getDouble(QStringLiteral("window_width")), 400.0);
    EXPECT_EQ(reopened->getDouble(QStringLiteral("history_depth")), 50.0);
}

struct MismatchCase {
    const char *json;
    const char *key;
    std::function<void(const SettingsStore &)> read;
    const char *message;
};

TEST_F(SettingsStoreTest, AValueOfAnotherTypeMakesTheReadFail)
{
    const MismatchCase cases[] = {
        {R"({"ostrel.history_depth":"many"})", "history_depth",
         [](const SettingsStore &s) { s.getInt(QStringLiteral("history_depth")); },
         "Settings value \"history_depth\" is not an integer"},
        {R"({"ostrel.history_depth":12.5})", "history_depth",
         [](const SettingsStore &s) { s.getInt(QStringLiteral("history_depth")); },
         "Settings value \"history_depth\" is not an integer"},
        {R"({"ostrel.locale":1})", "locale",
         [](const SettingsStore &s) { s.getString(QStringLiteral("locale")); },
         "Settings value \"locale\" is not a text"},
        {R"({"ostrel.autostart":"true"})", "autostart",
         [](const SettingsStore &s) { s.getBool(QStringLiteral("autostart")); },
         "Settings value \"autostart\" is not a boolean"},
        {R"({"ostrel.window_width":null})", "window_width",
         [](const SettingsStore &s) { s.getDouble(QStringLiteral("window_width")); },
         "Settings value \"window_width\" is not a number"},
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const MismatchCase &c : cases) {
        writeFile(path, c.json);
        auto store = SettingsStore::open(path);
        EXPECT_TRUE(store->contains(QLatin1String(c.key)));
        try {
            c.read(*store);
            ADD_FAILURE() << c.json << " was read";
        } catch (const SettingsTypeError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(SettingsStoreTest, RemovingDeletesTheMemberAndForeignMembersAreKept)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, R"({"other.key":[1,2],"ostrel.locale":"de"})");
    auto store = SettingsStore::open(path);
    EXPECT_EQ(store->getString(QStringLiteral("locale")), QStringLiteral("de"));
    EXPECT_FALSE(store->contains(QStringLiteral("other.key")));
    runTask(store->remove(QStringLiteral("locale")));
    EXPECT_FALSE(store->contains(QStringLiteral("locale")));
    const QJsonObject members = fileObject(path);
    EXPECT_FALSE(members.contains(QStringLiteral("ostrel.locale")));
    EXPECT_EQ(members.value(QStringLiteral("other.key")).toArray().size(), 2);
}

TEST_F(SettingsStoreTest, AFailedWriteLeavesMemoryAsItWas)
{
    auto store = SettingsStore::open(path);
    runTask(store->setString(QStringLiteral("theme_mode"), QStringLiteral("dark")));
    // The folder turns into a plain file: nothing can be written there any more.
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeFile(folder, "in the way");

    EXPECT_THROW(runTask(store->setString(QStringLiteral("theme_mode"), QStringLiteral("light"))),
                 SettingsStoreError);
    EXPECT_THROW(runTask(store->setInt(QStringLiteral("history_depth"), 10)), SettingsStoreError);
    EXPECT_THROW(runTask(store->remove(QStringLiteral("theme_mode"))), SettingsStoreError);
    EXPECT_EQ(store->getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
    EXPECT_FALSE(store->contains(QStringLiteral("history_depth")));
}

// A full disk must fail the write, not report it done and leave an empty file behind: the
// settings file is replaced only by a whole new one.
TEST_F(SettingsStoreTest, AWriteOnAFullDiskFailsAndKeepsTheFileAsItWas)
{
    auto store = SettingsStore::open(path);
    runTask(store->setString(QStringLiteral("theme_mode"), QStringLiteral("dark")));
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    {
        test::NoRoomForFiles full;
        EXPECT_THROW(runTask(store->setInt(QStringLiteral("history_depth"), 10)), SettingsStoreError);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(store->contains(QStringLiteral("history_depth")));
}

struct DamageCase {
    const char *name;
    QByteArray bytes;
};

TEST_F(SettingsStoreTest, ADamagedFileIsDeletedOnceAndTheSettingsStartEmpty)
{
    const DamageCase cases[] = {
        {"cut off", R"({"ostrel.theme_mode":"da)"},
        {"not an object", "[1,2,3]"},
        {"empty", ""},
        {"binary", QByteArray("\x00\xff\x13\x37", 4)},
    };
    QDir().mkpath(QFileInfo(path).absolutePath());
    for (const DamageCase &c : cases) {
        writeFile(path, c.bytes);
        EXPECT_THROW(SettingsStore::open(path), SettingsStoreError) << c.name;
        test::LogCapture log;
        auto store = openSettingsStoreWithRecovery(path);
        EXPECT_FALSE(QFile::exists(path)) << c.name;
        EXPECT_FALSE(store->contains(QStringLiteral("theme_mode"))) << c.name;
        ASSERT_EQ(log.messages(QStringLiteral("PersistenceService")).size(), 1) << c.name;
        EXPECT_TRUE(log.lines().first().startsWith(
            QStringLiteral("PersistenceService/WARNING: Settings file could not be opened")));
        runTask(store->setBool(QStringLiteral("autostart"), false));
        EXPECT_EQ(SettingsStore::open(path)->getBool(QStringLiteral("autostart")), false);
    }
}

TEST_F(SettingsStoreTest, AGoodFileIsOpenedWithoutRecovery)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFile(path, R"({"ostrel.autostart":false})");
    test::LogCapture log;
    EXPECT_EQ(openSettingsStoreWithRecovery(path)->getBool(QStringLiteral("autostart")), false);
    EXPECT_TRUE(log.records().isEmpty());
}

TEST_F(SettingsStoreTest, AFileThatCanNeitherBeReadNorDeletedFailsWithAClearError)
{
    ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
    try {
        openSettingsStoreWithRecovery(path);
        ADD_FAILURE() << "opened";
    } catch (const SettingsStoreError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Cannot delete the unreadable settings file ") + path))
            << e.what();
    }
}

TEST(SupportFolderTest, IsTheDataFolderWithMakerAndProduct)
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/ostrel-data-home");
    EXPECT_EQ(supportFolderPath(), QStringLiteral("/tmp/ostrel-data-home/Corvane/Ostrel"));
    setSupportFolderOverride(QStringLiteral("/elsewhere"));
    EXPECT_EQ(supportFolderPath(), QStringLiteral("/elsewhere"));
    setSupportFolderOverride(std::nullopt);
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(supportFolderPath(), QDir::homePath() + QStringLiteral("/.local/share/Corvane/Ostrel"));
    if (!saved.isNull())
        qputenv("XDG_DATA_HOME", saved);
    EXPECT_EQ(settingsFilePath(QStringLiteral("/s")), QStringLiteral("/s/settings.json"));
}

}  // namespace
}  // namespace ostrel
