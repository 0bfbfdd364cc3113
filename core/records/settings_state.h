#pragma once

#include "core/records/hotkey.h"
#include "i18n/app_locale.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <QVariantMap>

#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>

namespace ostrel {

enum class ThemeMode { system, light, dark };

// "system", "light", "dark": the stored form of the "theme_mode" setting.
QString themeModeName(ThemeMode mode);

// False while the current interface language is written right to left (i18n/locale_settings.h).
bool defaultWindowOnRight();

// The 18 user settings, replaced whole on every change. A default-constructed state holds the
// defaults of absent settings (with the window on the right). Each field has its line in
// settingFields below, which everything that goes over all settings uses.
struct SettingsState {
    ThemeMode themeMode = ThemeMode::system;
    std::optional<QColor> primaryColor;   // none: the system accent colour
    std::optional<AppLocale> locale;      // none: the system language
    qint64 historyDepth = 200;
    bool historyEncryption = true;
    bool autostart = true;
    bool showNotifications = true;
    bool notificationSound = false;
    bool preserveFormatting = false;
    bool ignoreImages = false;
    bool ignoreFiles = false;
    bool keepOnTop = false;
    bool edgeTrigger = true;
    bool slideAnimation = true;
    bool windowOnRight = true;
    QString showHotkeyMain = defaultShowHotkeyJson();           // hotkey JSON text
    QString pastePreviousHotkey = defaultPastePreviousHotkeyJson();
    QString pasteSequentialHotkey = defaultPasteSequentialHotkeyJson();

    // A field left out keeps its value. primaryColor and locale tell a field left out from one
    // given as none, which clears it: pass std::optional<QColor>() to clear, not std::nullopt.
    struct Changes {
        std::optional<ThemeMode> themeMode;
        std::optional<std::optional<QColor>> primaryColor;
        std::optional<std::optional<AppLocale>> locale;
        std::optional<qint64> historyDepth;
        std::optional<bool> historyEncryption;
        std::optional<bool> autostart;
        std::optional<bool> showNotifications;
        std::optional<bool> notificationSound;
        std::optional<bool> preserveFormatting;
        std::optional<bool> ignoreImages;
        std::optional<bool> ignoreFiles;
        std::optional<bool> keepOnTop;
        std::optional<bool> edgeTrigger;
        std::optional<bool> slideAnimation;
        std::optional<bool> windowOnRight;
        std::optional<QString> showHotkeyMain;
        std::optional<QString> pastePreviousHotkey;
        std::optional<QString> pasteSequentialHotkey;
    };
    SettingsState copyWith(const Changes &changes) const;

    // "SettingsState(themeMode: ThemeMode.system, primaryColor: null, locale: AppLocale.de, …)"
    QString toString() const;
    // Field name -> value: the theme mode's name, the colour's 32-bit ARGB value and the
    // locale's tag (each null when none), the others as they are.
    QVariantMap toMap() const;

    friend bool operator==(const SettingsState &, const SettingsState &) = default;
};

size_t qHash(const SettingsState &state, size_t seed = 0);

// One setting as the table below states it: its name in the text and map forms (and to QML),
// its bare key in the settings store, and its field. The field's type says how the value is
// stored; the field's default member initializer is the default of an absent key, except
// where liveDefault computes it again at each read.
template <typename T>
struct SettingField {
    using Value = T;
    QStringView name;
    QStringView key;
    T SettingsState::*field;
    std::optional<T> SettingsState::Changes::*change;
    T (*liveDefault)() = nullptr;
};

// Every setting, in field order. A new setting is a field of SettingsState (with its default),
// a member of Changes, and one line here; reads, saves, the load, copyWith, equality's hash, the
// text and map forms and the plain setter follow from this line.
inline constexpr std::tuple settingFields{
    SettingField<ThemeMode>{u"themeMode", u"theme_mode", &SettingsState::themeMode,
                            &SettingsState::Changes::themeMode},
    SettingField<std::optional<QColor>>{u"primaryColor", u"primary_color",
                                        &SettingsState::primaryColor,
                                        &SettingsState::Changes::primaryColor},
    SettingField<std::optional<AppLocale>>{u"locale", u"locale", &SettingsState::locale,
                                           &SettingsState::Changes::locale},
    SettingField<qint64>{u"historyDepth", u"history_depth", &SettingsState::historyDepth,
                         &SettingsState::Changes::historyDepth},
    SettingField<bool>{u"historyEncryption", u"history_encryption",
                       &SettingsState::historyEncryption,
                       &SettingsState::Changes::historyEncryption},
    SettingField<bool>{u"autostart", u"autostart", &SettingsState::autostart,
                       &SettingsState::Changes::autostart},
    SettingField<bool>{u"showNotifications", u"show_notifications",
                       &SettingsState::showNotifications,
                       &SettingsState::Changes::showNotifications},
    SettingField<bool>{u"notificationSound", u"notification_sound",
                       &SettingsState::notificationSound,
                       &SettingsState::Changes::notificationSound},
    SettingField<bool>{u"preserveFormatting", u"preserve_formatting",
                       &SettingsState::preserveFormatting,
                       &SettingsState::Changes::preserveFormatting},
    SettingField<bool>{u"ignoreImages", u"ignore_images", &SettingsState::ignoreImages,
                       &SettingsState::Changes::ignoreImages},
    SettingField<bool>{u"ignoreFiles", u"ignore_files", &SettingsState::ignoreFiles,
                       &SettingsState::Changes::ignoreFiles},
    SettingField<bool>{u"keepOnTop", u"keep_on_top", &SettingsState::keepOnTop,
                       &SettingsState::Changes::keepOnTop},
    SettingField<bool>{u"edgeTrigger", u"edge_trigger", &SettingsState::edgeTrigger,
                       &SettingsState::Changes::edgeTrigger},
    SettingField<bool>{u"slideAnimation", u"slide_animation", &SettingsState::slideAnimation,
                       &SettingsState::Changes::slideAnimation},
    // Until the user picks a side, the side follows the interface language.
    SettingField<bool>{u"windowOnRight", u"window_side", &SettingsState::windowOnRight,
                       &SettingsState::Changes::windowOnRight, &defaultWindowOnRight},
    SettingField<QString>{u"showHotkeyMain", u"show_hotkey_main", &SettingsState::showHotkeyMain,
                          &SettingsState::Changes::showHotkeyMain},
    SettingField<QString>{u"pastePreviousHotkey", u"paste_previous_hotkey",
                          &SettingsState::pastePreviousHotkey,
                          &SettingsState::Changes::pastePreviousHotkey},
    SettingField<QString>{u"pasteSequentialHotkey", u"paste_sequential_hotkey",
                          &SettingsState::pasteSequentialHotkey,
                          &SettingsState::Changes::pasteSequentialHotkey},
};

inline constexpr std::size_t settingCount = std::tuple_size_v<decltype(settingFields)>;

// Calls f with each SettingField of the table, in field order.
template <typename F>
constexpr void forEachSetting(F &&f)
{
    std::apply([&f](const auto &...setting) { (f(setting), ...); }, settingFields);
}

// The type of a SettingsState field given by its pointer, e.g. SettingType<&SettingsState::locale>.
namespace detail {
template <typename Member>
struct MemberType;
template <typename T>
struct MemberType<T SettingsState::*> {
    using type = T;
};
}  // namespace detail

template <auto Field>
using SettingType = typename detail::MemberType<decltype(Field)>::type;

// The table's line of a field, found while compiling: a field missing from the table does not
// build.
template <auto Field>
consteval const SettingField<SettingType<Field>> &settingOf()
{
    const SettingField<SettingType<Field>> *found = nullptr;
    forEachSetting([&found](const auto &setting) {
        if constexpr (std::is_same_v<decltype(setting.field), decltype(Field)>)
            if (setting.field == Field)
                found = &setting;
    });
    return *found;
}

// Whether two field pointers, of any types, name the same field; for `if constexpr`.
template <auto A, auto B>
inline constexpr bool sameSetting = [] {
    if constexpr (std::is_same_v<decltype(A), decltype(B)>)
        return A == B;
    else
        return false;
}();

// A value as SettingsState keeps it: a colour by its 8-bit ARGB value, since QColor compares
// equal only within one colour model.
template <typename T>
T keptSettingValue(T value)
{
    return value;
}
std::optional<QColor> keptSettingValue(std::optional<QColor> value);

// The value of an absent setting.
template <typename T>
T settingDefault(const SettingField<T> &setting)
{
    return setting.liveDefault ? setting.liveDefault() : SettingsState{}.*setting.field;
}

// One field's value in the map form (see toMap); none for a name of no setting.
QVariant settingValue(const SettingsState &state, QStringView name);
// The same by position in the table, 0 to settingCount - 1.
QVariant settingValueAt(const SettingsState &state, std::size_t index);
QStringView settingNameAt(std::size_t index);

// The map form of one value and back: the theme mode's name, the colour's 32-bit ARGB value and
// the locale's tag (each null when none), the others as they are. fromSettingVariant answers
// none for a variant that holds no value of the type (a locale tag of none of ours included).
QVariant settingVariant(ThemeMode value);
QVariant settingVariant(const std::optional<QColor> &value);
QVariant settingVariant(const std::optional<AppLocale> &value);
QVariant settingVariant(bool value);
QVariant settingVariant(qint64 value);
QVariant settingVariant(const QString &value);
std::optional<ThemeMode> fromSettingVariant(const QVariant &v, std::type_identity<ThemeMode>);
std::optional<std::optional<QColor>> fromSettingVariant(const QVariant &v,
                                                        std::type_identity<std::optional<QColor>>);
std::optional<std::optional<AppLocale>> fromSettingVariant(
    const QVariant &v, std::type_identity<std::optional<AppLocale>>);
std::optional<bool> fromSettingVariant(const QVariant &v, std::type_identity<bool>);
std::optional<qint64> fromSettingVariant(const QVariant &v, std::type_identity<qint64>);
std::optional<QString> fromSettingVariant(const QVariant &v, std::type_identity<QString>);

}  // namespace ostrel
