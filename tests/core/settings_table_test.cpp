#include "core/settings/settings_notifier.h"
#include "core/storage/settings_store_access.h"
#include "i18n/locale_settings.h"
#include "tests/support/coro_test.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel {
namespace {

using test::runTask;

// A value unlike the default of every setting of its type, and unlike what a wrong line of the
// table would put there.
ThemeMode otherValue(ThemeMode)
{
    return ThemeMode::dark;
}
std::optional<QColor> otherValue(const std::optional<QColor> &)
{
    return QColor::fromRgba(0x80123456);
}
std::optional<AppLocale> otherValue(const std::optional<AppLocale> &)
{
    return AppLocale::zhHant;
}
bool otherValue(bool value)
{
    return !value;
}
qint64 otherValue(qint64 value)
{
    return value + 4321;
}
QString otherValue(const QString &)
{
    return QStringLiteral(R"({"usageCode":458761,"modifiers":["meta"]})");
}

QJsonObject fileObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

class SettingsTableTest : public ::testing::Test {
protected:
    void SetUp() override { runTask(chooseAppLocale(AppLocale::en)); }

    // A fresh, empty settings file.
    SettingsStore &freshStore()
    {
        QFile::remove(path());
        store = SettingsStore::open(path());
        return *store;
    }
    QString path() const { return settingsFilePath(dir.path()); }

    QTemporaryDir dir;
    std::unique_ptr<SettingsStore> store;
};

TEST_F(SettingsTableTest, EveryNameAndEveryKeyIsUniqueAndNoneIsAKeyKeptOutsideTheState)
{
    QSet<QString> names;
    QSet<QString> keys;
    forEachSetting([&](const auto &setting) {
        names.insert(setting.name.toString());
        keys.insert(setting.key.toString());
    });
    EXPECT_EQ(names.size(), int(settingCount));
    EXPECT_EQ(keys.size(), int(settingCount));
    EXPECT_FALSE(keys.contains(QStringLiteral("version")));
    EXPECT_FALSE(keys.contains(QStringLiteral("window_width")));
}

TEST_F(SettingsTableTest, EachSettingSavesUnderItsOwnKeyAndLoadsBackIntoItsOwnField)
{
    std::size_t index = 0;
    forEachSetting([&](const auto &setting) {
        const QString name = setting.name.toString();
        SettingsStore &fresh = freshStore();
        SettingsState expected;
        expected.*setting.field = otherValue(expected.*setting.field);

        runTask(SettingsAccess(fresh).save(setting, expected.*setting.field));
        const QJsonObject members = fileObject(path());
        EXPECT_EQ(members.size(), 1) << name.toStdString();
        EXPECT_TRUE(members.contains(SettingsStore::keyPrefix + setting.key.toString()))
            << name.toStdString();
        EXPECT_EQ(loadSettingsState(SettingsAccess(fresh)), expected) << name.toStdString();
        EXPECT_EQ(loadSettingsState(SettingsAccess(*SettingsStore::open(path()))), expected)
            << name.toStdString();

        // The copy, the map form and the lookups by name and position meet the same field.
        SettingsState::Changes changes;
        changes.*setting.change = expected.*setting.field;
        EXPECT_EQ(SettingsState{}.copyWith(changes), expected) << name.toStdString();
        QVariantMap map = SettingsState{}.toMap();
        map.insert(name, settingVariant(expected.*setting.field));
        EXPECT_EQ(expected.toMap(), map) << name.toStdString();
        EXPECT_EQ(settingValue(expected, name), map.value(name)) << name.toStdString();
        EXPECT_EQ(settingNameAt(index), name);
        EXPECT_EQ(settingValueAt(expected, index), map.value(name)) << name.toStdString();
        ++index;
    });
}

TEST_F(SettingsTableTest, TheSetterByNameTakesTheMapFormOfEverySetting)
{
    forEachSetting([&](const auto &setting) {
        const QString name = setting.name.toString();
        SettingsNotifier notifier(SettingsAccess(freshStore()), SettingsEffects{});
        SettingsState expected;
        expected.*setting.field = otherValue(expected.*setting.field);

        runTask(notifier.setValue(name, settingValue(expected, name)));
        EXPECT_EQ(notifier.state(), expected) << name.toStdString();
        EXPECT_EQ(loadSettingsState(SettingsAccess(*store)), expected) << name.toStdString();
    });
}

TEST_F(SettingsTableTest, TheSetterByNameRefusesUnknownNamesAndValuesOfAnotherType)
{
    SettingsNotifier notifier(SettingsAccess(freshStore()), SettingsEffects{});
    const struct {
        const char *name;
        QVariant value;
    } cases[] = {
        {"theme_mode", QStringLiteral("dark")},  // a key, not a name
        {"themeMode", QStringLiteral("purple")},
        {"historyDepth", QStringLiteral("lots")},
        {"keepOnTop", 1},
        {"locale", QStringLiteral("klingon")},
        {"showHotkeyMain", true},
    };
    for (const auto &c : cases)
        EXPECT_THROW(runTask(notifier.setValue(QLatin1String(c.name), c.value)),
                     std::invalid_argument)
            << c.name;
    EXPECT_EQ(notifier.state(), SettingsState{});
    EXPECT_FALSE(QFile::exists(path()));
}

}  // namespace
}  // namespace ostrel
