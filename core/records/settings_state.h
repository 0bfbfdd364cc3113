#pragma once

#include "core/records/hotkey.h"
#include "i18n/app_locale.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ostrel {

enum class ThemeMode { system, light, dark };

// "system", "light", "dark": the stored form of the "theme_mode" setting.
QString themeModeName(ThemeMode mode);

// The 18 user settings, replaced whole on every change. A default-constructed state holds the
// defaults of absent settings (with the window on the right).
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
    QString showHotkeyMain = defaultShowHotkeyJson;           // hotkey JSON text
    QString pastePreviousHotkey = defaultPastePreviousHotkeyJson;
    QString pasteSequentialHotkey = defaultPasteSequentialHotkeyJson;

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

}  // namespace ostrel
