#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace ostrel {

// The desktop services that a settings setter reaches after it has stored the new value.
// Each is implemented by its desktop service and supplied to the state container; a setter
// whose service is not supplied (tests, a start without desktop services) skips that step.

// The screen-edge trigger.
class EdgeTriggerControl {
public:
    virtual ~EdgeTriggerControl() = default;
    // Starts, moves or stops the edge monitor for the window's side.
    virtual QCoro::Task<void> updateEdgeTrigger(bool enabled, bool windowOnRight) = 0;
};

// The window placement.
class WindowDocking {
public:
    virtual ~WindowDocking() = default;
    // Docks the window at the side just saved.
    virtual QCoro::Task<void> dockWindow(bool animate) = 0;
};

// The global hotkeys.
class HotkeyRegistration {
public:
    virtual ~HotkeyRegistration() = default;
    // Brings the three registrations in line with the three stored hotkey texts.
    virtual QCoro::Task<void> applyHotkeys(QString pastePreviousJson, QString pasteSequentialJson,
                                           QString showMainJson) = 0;
};

// Starting the program at logon; the settings screen's switch calls it after saving.
class AutoStartControl {
public:
    virtual ~AutoStartControl() = default;
    // True when the system is in line with the setting, false after a failure (logged).
    virtual bool setAutoStart(bool enabled) = 0;
};

struct SettingsEffects {
    EdgeTriggerControl *edgeTrigger = nullptr;
    WindowDocking *windowDocking = nullptr;
    HotkeyRegistration *hotkeys = nullptr;
};

}  // namespace ostrel
