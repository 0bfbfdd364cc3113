#pragma once

#include "core/ports/settings_notifier_effects.h"
#include "core/records/settings_state.h"
#include "core/storage/settings_store_access.h"
#include "core/state/notifier.h"

#include <QCoro/QCoroTask>

namespace ostrel {

class Container;

// The settings as the 18 reads of the store give them, in field order. A read that fails
// (a stored value of another type) is logged on "PersistenceService" and gives that
// setting's default.
SettingsState loadSettingsState(const SettingsAccess &settings);

// Holds the SettingsState; its setters are the only way the interface changes a setting.
// Each setter saves the new value and waits for the save, then replaces the state by a copy
// with that one field changed, then runs its side effect, if any. A save that fails ends the
// setter with that failure and keeps the old state. GUI thread only.
class SettingsNotifier : public StateNotifier<SettingsState> {
    Q_OBJECT
public:
    // The settings store must outlive the notifier; the effects' services too, where supplied.
    SettingsNotifier(SettingsAccess settings, SettingsEffects effects, QObject *parent = nullptr);

    QCoro::Task<void> setThemeMode(ThemeMode value);
    // The colour is kept as its 8-bit ARGB value; none removes the stored colour.
    QCoro::Task<void> setPrimaryColor(std::optional<QColor> value);
    // None removes the stored language. Switching the interface language is the caller's.
    QCoro::Task<void> setLocale(std::optional<AppLocale> value);
    QCoro::Task<void> setHistoryDepth(qint64 value);
    QCoro::Task<void> setHistoryEncryption(bool value);
    QCoro::Task<void> setAutostart(bool value);
    QCoro::Task<void> setShowNotifications(bool value);
    QCoro::Task<void> setNotificationSound(bool value);
    QCoro::Task<void> setPreserveFormatting(bool value);
    QCoro::Task<void> setIgnoreImages(bool value);
    QCoro::Task<void> setIgnoreFiles(bool value);
    QCoro::Task<void> setKeepOnTop(bool value);
    // Then updateEdgeTrigger(value, windowOnRight).
    QCoro::Task<void> setEdgeTrigger(bool value);
    QCoro::Task<void> setSlideAnimation(bool value);
    // Nothing at all when the side is the current one; else dockWindow (animated), then
    // updateEdgeTrigger(edgeTrigger, value).
    QCoro::Task<void> setWindowOnRight(bool value);
    // Store hotkeyToJson of the hotkey made system-wide, then applyHotkeys with the three
    // texts of the new state.
    QCoro::Task<void> setShowHotkeyMain(Hotkey hotkey);
    QCoro::Task<void> setPastePreviousHotkey(Hotkey hotkey);
    QCoro::Task<void> setPasteSequentialHotkey(Hotkey hotkey);

private:
    QCoro::Task<void> applyHotkeys();

    SettingsAccess m_settings;
    SettingsEffects m_effects;
};

// slideAnimation and windowOnRight of the current settings, for the window slide, which has
// no reference into the container of its own; true while the root context is not mounted.
bool isSlideAnimationEnabled(Container &container);
bool isWindowOnRight(Container &container);

}  // namespace ostrel
