#pragma once

#include "core/records/hotkey.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ostrel {

// Raised when the system refuses a hotkey: another program holds the combination, the key has
// no place on the keyboard, or there is no hotkey service at all.
class HotkeyFacilityError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's global hotkeys: a combination that reaches the program wherever the keyboard
// focus is. Registrations are known by their hotkey's identifier. Key-down handlers run on the
// GUI thread from the event loop, once per press (a key held down does not repeat).
//
// GUI thread only.
class GlobalHotkeys {
public:
    using KeyDownHandler = std::function<void()>;

    virtual ~GlobalHotkeys() = default;

    // Fails with HotkeyFacilityError when the combination cannot be had; nothing is then kept.
    virtual QCoro::Task<void> registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown) = 0;
    // Releases the registration with the hotkey's identifier; one that is not registered is
    // no failure.
    virtual QCoro::Task<void> unregisterHotkey(Hotkey hotkey) = 0;
    // Releases every hotkey the program holds.
    virtual QCoro::Task<void> unregisterAll() = 0;

    // A hotkey for one of the program's own actions, known by `action` (the same name in every
    // run) and described to the user as `description`, for a facility where the desktop binds
    // the shortcuts itself and shows them to the user; the hotkey is then only the preferred
    // trigger. Unregistered by the hotkey's identifier, like any other. A facility that takes
    // keys itself registers the hotkey.
    virtual QCoro::Task<void> registerActionHotkey(const QString & /*action*/,
                                                   const QString & /*description*/, Hotkey hotkey,
                                                   KeyDownHandler onKeyDown)
    {
        return registerHotkey(std::move(hotkey), std::move(onKeyDown));
    }

    // Action name -> the trigger the desktop has in force for it, in the desktop's words
    // ("Ctrl+Alt+C"); actions without one are left out.
    using Triggers = QHash<QString, QString>;
    // Where the desktop binds the shortcuts, the listener hears the triggers in force whenever
    // they change; elsewhere it is never called.
    virtual void watchTriggers(std::function<void(const Triggers &)> /*listener*/) {}
};

// The global hotkeys of the platform and session the program runs in. Made without touching the
// system: the first registration finds out whether it works.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

}  // namespace ostrel
