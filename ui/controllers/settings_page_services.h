#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace ostrel {

// The desktop services the settings screen reaches besides the settings setters. A slot left
// empty (a desktop service not built in, a component test) skips its step.
struct SettingsPageServices {
    // The window backdrop follows the theme's brightness.
    std::function<QCoro::Task<void>()> applyWindowTheme;
    // Writes the start-at-logon entry; true when it was written.
    std::function<QCoro::Task<bool>(bool enabled)> setAutoStart;
    // May show the notifications-disabled dialog.
    std::function<QCoro::Task<void>()> checkNotificationPermission;
    // Removes the notifications already shown.
    std::function<QCoro::Task<void>()> cancelNotificationsIfReady;
    // Our own global hotkeys stop while a hotkey is recorded, and start again after it.
    std::function<void()> suspendHotkeys;
    std::function<void()> resumeHotkeys;
};

}  // namespace ostrel
