#pragma once

#include "core/ports/settings_notifier_effects.h"
#include "core/records/hotkey.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ostrel {

class GlobalHotkeys;

// The three global hotkeys: turns their stored texts into hotkeys and keeps at most one
// registration per action, changing only those that differ from what is registered. The show
// hotkey wins a combination that two actions want, then paste previous. Logs on "HotkeyHelper".
//
// The registrations live for the run; nothing unregisters them at the end. GUI thread only; the
// facility must outlive this object.
class HotkeyHelper : public HotkeyRegistration {
public:
    // What each hotkey does on key-down: toggle the window, paste the previous entry, paste
    // the next entry of the sequence. A failure is logged, never dropped.
    struct Actions {
        std::function<QCoro::Task<void>()> toggleWindow;
        std::function<QCoro::Task<void>()> pastePrevious;
        std::function<QCoro::Task<void>()> pasteSequentially;
    };

    // Which of the three hotkeys the system refused at the last applyHotkeys (another program
    // holds the combination, or the keyboard has no such key): wanted, and not registered.
    struct Refusals {
        bool showMain = false;
        bool pastePrevious = false;
        bool pasteSequential = false;
        friend bool operator==(const Refusals &, const Refusals &) = default;
    };

    HotkeyHelper(GlobalHotkeys &facility, Actions actions);
    HotkeyHelper(const HotkeyHelper &) = delete;
    HotkeyHelper &operator=(const HotkeyHelper &) = delete;

    QCoro::Task<void> applyHotkeys(QString pastePreviousJson, QString pasteSequentialJson,
                                   QString showMainJson) override;

    // Lets go of all three registrations, whatever they are, so that another program (the
    // hotkey recorder, a second client) can have their keys. The next applyHotkeys registers
    // what it is given.
    QCoro::Task<void> suspendHotkeys();

    // The first call of a run asks the facility to let go of every hotkey; later calls do
    // nothing.
    QCoro::Task<void> unregisterAllHotkeysOnce();

    // The key-down handlers.
    void onShowMainHotkey();
    void onPastePreviousHotkey();
    void onPasteSequentialHotkey();

    // The names the three actions have at the facility, the same in every run.
    static QString showMainAction() { return QStringLiteral("toggle-window"); }
    static QString pastePreviousAction() { return QStringLiteral("paste-previous"); }
    static QString pasteSequentialAction() { return QStringLiteral("paste-sequential"); }

    const Refusals &refusals() const { return m_refusals; }
    // Called after an applyHotkeys that changed the refusals.
    void setRefusalsChanged(std::function<void()> listener)
    {
        m_refusalsChanged = std::move(listener);
    }

    const std::optional<Hotkey> &registeredShowMainHotkey() const { return m_showMain; }
    const std::optional<Hotkey> &registeredPastePreviousHotkey() const { return m_pastePrevious; }
    const std::optional<Hotkey> &registeredPasteSequentialHotkey() const
    {
        return m_pasteSequential;
    }

private:
    // One action's step: unregister what no longer fits, register what is wanted and new.
    QCoro::Task<void> updateHotkeyRegistration(std::optional<Hotkey> &current,
                                               void (HotkeyHelper::*handler)(),
                                               std::optional<Hotkey> wanted, QString action);

    GlobalHotkeys &m_facility;
    Actions m_actions;
    bool m_hotkeyResetDone = false;
    std::optional<Hotkey> m_showMain;
    std::optional<Hotkey> m_pastePrevious;
    std::optional<Hotkey> m_pasteSequential;
    Refusals m_refusals;
    std::function<void()> m_refusalsChanged;
};

}  // namespace ostrel
