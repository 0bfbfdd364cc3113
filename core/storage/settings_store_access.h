#pragma once

#include "core/records/settings_state.h"
#include "core/storage/settings_store.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <type_traits>

namespace ostrel {

// The stored form of each field type of SettingsState, under a bare key. Reads answer none when
// the key is absent and fail with SettingsTypeError when its value has another type:
// - ThemeMode: text, a mode's name; a text that names no mode reads as system.
// - colour: integer, 32-bit ARGB; none removes the key.
// - AppLocale: text, the language tag; a tag of none of ours reads as none; none removes the key.
// - bool, qint64, QString: boolean, integer and text, as they are.
std::optional<ThemeMode> readStored(const SettingsStore &store, const QString &key,
                                    std::type_identity<ThemeMode>);
std::optional<std::optional<QColor>> readStored(const SettingsStore &store, const QString &key,
                                                std::type_identity<std::optional<QColor>>);
std::optional<std::optional<AppLocale>> readStored(const SettingsStore &store,
                                                   const QString &key,
                                                   std::type_identity<std::optional<AppLocale>>);
std::optional<bool> readStored(const SettingsStore &store, const QString &key,
                               std::type_identity<bool>);
std::optional<qint64> readStored(const SettingsStore &store, const QString &key,
                                 std::type_identity<qint64>);
std::optional<QString> readStored(const SettingsStore &store, const QString &key,
                                  std::type_identity<QString>);

QCoro::Task<void> saveStored(SettingsStore &store, QString key, ThemeMode value);
QCoro::Task<void> saveStored(SettingsStore &store, QString key, std::optional<QColor> value);
QCoro::Task<void> saveStored(SettingsStore &store, QString key, std::optional<AppLocale> value);
QCoro::Task<void> saveStored(SettingsStore &store, QString key, bool value);
QCoro::Task<void> saveStored(SettingsStore &store, QString key, qint64 value);
QCoro::Task<void> saveStored(SettingsStore &store, QString key, QString value);

// The typed reads and saves of the settings over the open settings store (which the
// persistence service owns for the run; this is a view and must not outlive it), one key each,
// as the table settingFields states them: read<&SettingsState::historyDepth>() and
// save<&SettingsState::historyDepth>(300). Reads answer the stored value or the key's default
// and fail with SettingsTypeError when the stored value has another type; saves complete once
// the store has written the file.
class SettingsAccess {
public:
    explicit SettingsAccess(SettingsStore &store) : m_store(&store) {}

    SettingsStore &settings() const { return *m_store; }

    template <typename T>
    T read(const SettingField<T> &setting) const
    {
        std::optional<T> stored =
            readStored(*m_store, setting.key.toString(), std::type_identity<T>());
        return stored ? std::move(*stored) : settingDefault(setting);
    }
    template <auto Field>
    SettingType<Field> read() const
    {
        return read(settingOf<Field>());
    }

    // As read, but a stored value of the wrong type is logged on "PersistenceService" at
    // WARNING ("Failed to read a setting, using its default: " and the error) and the default
    // is used: no setting of the wrong type may keep the program from starting.
    template <typename T>
    T readOrDefault(const SettingField<T> &setting) const
    {
        try {
            return read(setting);
        } catch (const SettingsTypeError &e) {
            warnWrongType(e);
            return settingDefault(setting);
        }
    }
    template <auto Field>
    SettingType<Field> readOrDefault() const
    {
        return readOrDefault(settingOf<Field>());
    }

    template <typename T>
    QCoro::Task<void> save(const SettingField<T> &setting, std::type_identity_t<T> value)
    {
        return saveStored(*m_store, setting.key.toString(), std::move(value));
    }
    template <auto Field>
    QCoro::Task<void> save(SettingType<Field> value)
    {
        return save(settingOf<Field>(), std::move(value));
    }

    // "window_width", kept outside SettingsState: none when absent, as the window placement
    // applies its own default.
    std::optional<double> readWindowWidth() const;
    QCoro::Task<void> saveWindowWidth(double width);

private:
    static void warnWrongType(const SettingsTypeError &error);

    SettingsStore *m_store;
};

// Applies the interface language of the stored "locale" text, or follows the system's
// language when it holds no text.
QCoro::Task<void> applyStoredLanguage(const SettingsStore &store);

// Writes, each only when its key is absent and in this order, "version" = 1,
// "history_encryption" = true and the three default hotkey texts. Nothing else.
QCoro::Task<void> writeMissingDefaults(SettingsStore &store);

// The settings part of the start: opens the settings store of the support folder with its one
// recovery, applies the interface language, writes the missing defaults. Fails when the store
// cannot be opened even after deleting its file. A file that cannot be written is no reason to
// stop: the defaults then serve from memory, with a warning on "PersistenceService".
QCoro::Task<std::unique_ptr<SettingsStore>> openSettings(QString supportFolder);

}  // namespace ostrel
