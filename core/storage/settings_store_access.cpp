#include "settings_store_access.h"

#include "core/support/logging.h"
#include "i18n/locale_settings.h"

namespace ostrel {

namespace {

const QString windowWidthKey = QStringLiteral("window_width");
const QString versionKey = QStringLiteral("version");

// The setting refers into the static table, so it outlives the coroutine.
template <typename T>
QCoro::Task<void> writeDefaultWhenAbsent(SettingsStore &store, const SettingField<T> &setting)
{
    const QString key = setting.key.toString();
    if (!store.contains(key))
        co_await saveStored(store, key, settingDefault(setting));
}

}  // namespace

std::optional<ThemeMode> readStored(const SettingsStore &store, const QString &key,
                                    std::type_identity<ThemeMode>)
{
    const std::optional<QString> name = store.getString(key);
    if (!name)
        return std::nullopt;
    for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark})
        if (*name == themeModeName(mode))
            return mode;
    return ThemeMode::system;
}

std::optional<std::optional<QColor>> readStored(const SettingsStore &store, const QString &key,
                                                std::type_identity<std::optional<QColor>>)
{
    const std::optional<qint64> argb = store.getInt(key);
    if (!argb)
        return std::nullopt;
    return std::optional<QColor>(QColor::fromRgba(QRgb(quint64(*argb) & 0xFFFFFFFFu)));
}

std::optional<std::optional<AppLocale>> readStored(const SettingsStore &store,
                                                   const QString &key,
                                                   std::type_identity<std::optional<AppLocale>>)
{
    const std::optional<QString> tag = store.getString(key);
    if (!tag)
        return std::nullopt;
    return std::optional<std::optional<AppLocale>>(std::in_place, AppLocale::fromTag(*tag));
}

std::optional<bool> readStored(const SettingsStore &store, const QString &key,
                               std::type_identity<bool>)
{
    return store.getBool(key);
}

std::optional<qint64> readStored(const SettingsStore &store, const QString &key,
                                 std::type_identity<qint64>)
{
    return store.getInt(key);
}

std::optional<QString> readStored(const SettingsStore &store, const QString &key,
                                  std::type_identity<QString>)
{
    return store.getString(key);
}

QCoro::Task<void> saveStored(SettingsStore &store, QString key, ThemeMode value)
{
    return store.setString(std::move(key), themeModeName(value));
}

QCoro::Task<void> saveStored(SettingsStore &store, QString key, std::optional<QColor> value)
{
    if (!value)
        return store.remove(std::move(key));
    return store.setInt(std::move(key), qint64(value->rgba()));
}

QCoro::Task<void> saveStored(SettingsStore &store, QString key, std::optional<AppLocale> value)
{
    if (!value)
        return store.remove(std::move(key));
    return store.setString(std::move(key), value->tag());
}

QCoro::Task<void> saveStored(SettingsStore &store, QString key, bool value)
{
    return store.setBool(std::move(key), value);
}

QCoro::Task<void> saveStored(SettingsStore &store, QString key, qint64 value)
{
    return store.setInt(std::move(key), value);
}

QCoro::Task<void> saveStored(SettingsStore &store, QString key, QString value)
{
    return store.setString(std::move(key), std::move(value));
}

void SettingsAccess::warnWrongType(const SettingsTypeError &error)
{
    Logger::named(QStringLiteral("PersistenceService"))
        .warning(QStringLiteral("Failed to read a setting, using its default: ") + errorText(error));
}

std::optional<double> SettingsAccess::readWindowWidth() const
{
    return m_store->getDouble(windowWidthKey);
}

QCoro::Task<void> SettingsAccess::saveWindowWidth(double width)
{
    return m_store->setDouble(windowWidthKey, width);
}

QCoro::Task<void> applyStoredLanguage(const SettingsStore &store)
{
    // A value of another type holds no text either.
    std::optional<QString> tag;
    try {
        tag = store.getString(settingOf<&SettingsState::locale>().key.toString());
    } catch (const SettingsTypeError &) {
    }
    if (tag)
        co_await applyLocaleTag(*tag);
    else
        co_await followDeviceLocale();
}

QCoro::Task<void> writeMissingDefaults(SettingsStore &store)
{
    if (!store.contains(versionKey))
        co_await store.setInt(versionKey, 1);
    co_await writeDefaultWhenAbsent(store, settingOf<&SettingsState::historyEncryption>());
    co_await writeDefaultWhenAbsent(store, settingOf<&SettingsState::showHotkeyMain>());
    co_await writeDefaultWhenAbsent(store, settingOf<&SettingsState::pastePreviousHotkey>());
    co_await writeDefaultWhenAbsent(store, settingOf<&SettingsState::pasteSequentialHotkey>());
}

QCoro::Task<std::unique_ptr<SettingsStore>> openSettings(QString supportFolder)
{
    std::unique_ptr<SettingsStore> store =
        openSettingsStoreWithRecovery(settingsFilePath(supportFolder));
    co_await applyStoredLanguage(*store);
    try {
        co_await writeMissingDefaults(*store);
    } catch (const std::exception &e) {
        Logger::named(QStringLiteral("PersistenceService"))
            .warning(QStringLiteral("Settings file could not be written, using the defaults in "
                                    "memory: ")
                     + errorText(e));
    }
    co_return std::move(store);
}

}  // namespace ostrel
