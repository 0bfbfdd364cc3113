#pragma once

#include "core/records/settings_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace ostrel {

// The services the work after the first frame brings up, each a named slot that its own
// service fills in; an empty slot is skipped. Guarded slots log their failure on "Init" and the
// work goes on; applyWindowTheme is not guarded: its failure ends the first-frame work.
struct FirstFrameServices {
    std::function<QCoro::Task<void>()> applyWindowTheme;
    std::function<QCoro::Task<void>(const SettingsState &)> applyHotkeys;       // guarded
    std::function<QCoro::Task<void>(const SettingsState &)> updateEdgeTrigger;  // guarded
    std::function<QCoro::Task<void>(bool)> setAutoStart;
    std::function<QCoro::Task<void>()> showWindow;
    std::function<QCoro::Task<void>()> checkNotificationPermission;
    std::function<bool()> isMounted;
    std::function<void(std::function<void(QString)>)> registerSleepHandler;
    std::function<void(QString)> onSleepEvent;
    std::function<QCoro::Task<void>()> initNotifications;
};

// After the main window's first frame: initDesktopServices (theme, a snapshot of the settings,
// hotkeys, edge trigger, and delayedStartTask 1 s later), the sleep handler, notifications.
QCoro::Task<void> onFirstFrame(FirstFrameServices services, SettingsState snapshot,
                               bool showWindowAtStart);

}  // namespace ostrel
