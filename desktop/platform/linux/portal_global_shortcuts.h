#pragma once

#include "desktop/platform/global_hotkeys.h"
#include "desktop/platform/linux/portal_request.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace ostrel {

// The shortcut-string form of a hotkey as the desktop's shortcuts portal takes it for a
// preferred trigger: the modifiers CTRL, ALT, SHIFT, LOGO joined by "+", then the key by its
// key symbol name ("CTRL+ALT+c", "LOGO+F5"). Empty for a hotkey the form cannot say (Fn, Caps
// Lock, a key with no symbol).
QString portalTriggerOf(const Hotkey &hotkey);

// How long an answer of the shortcuts portal may take: its calls, and the user's choice in its
// dialog.
struct PortalShortcutTimeouts {
    std::chrono::milliseconds call{10000};
    std::chrono::milliseconds choice{std::chrono::minutes(10)};
};

// Global hotkeys through the desktop's shortcuts portal (org.freedesktop.portal.GlobalShortcuts
// on the session bus), for a Wayland session, where a key grab of the program's XWayland fires
// only while an X11 window has the focus.
//
// - The first registration asks the portal for its version and makes a session; the
//   registrations of one turn of the event loop are then bound together (one question to the
//   user, the portal's own dialog), each action by its name with its description and its hotkey
//   as the preferred trigger. A later change of a hotkey binds them all again; a release keeps
//   the portal's binding, whose presses are then dropped.
// - Each request's Response is subscribed to before the call, at the path the portal will use.
// - An action the portal bound without a key (a desktop that leaves the keys to its own
//   settings) is grabbed through the fallback meanwhile, and let go once the portal has a key.
// - A press (Activated) runs the action's handler once; a press before the Deactivated of the
//   last one is a repeat and is dropped.
// - The triggers in force (the bind's answer, ListShortcuts, ShortcutsChanged) go to the
//   watcher.
// - Without the portal, when it refuses the session, or when the first bind is refused or
//   cancelled: one log line, and every registration goes to the fallback (the X11 grabs) for
//   the rest of the run. A later refused bind keeps what the portal bound before.
//
// GUI thread only.
class PortalGlobalShortcuts : public QObject, public GlobalHotkeys {
    Q_OBJECT
public:
    using Timeouts = PortalShortcutTimeouts;

    PortalGlobalShortcuts(std::unique_ptr<GlobalHotkeys> fallback,
                          QDBusConnection bus = QDBusConnection::sessionBus(),
                          Timeouts timeouts = PortalShortcutTimeouts());
    ~PortalGlobalShortcuts() override;

    QCoro::Task<void> registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown) override;
    QCoro::Task<void> registerActionHotkey(const QString &action, const QString &description,
                                           Hotkey hotkey, KeyDownHandler onKeyDown) override;
    QCoro::Task<void> unregisterHotkey(Hotkey hotkey) override;
    QCoro::Task<void> unregisterAll() override;
    void watchTriggers(std::function<void(const Triggers &)> listener) override;

    // Whether the portal is in use: none until the first registration has found out.
    std::optional<bool> usesPortal() const;
    // Finished when the binds asked for so far have their answers (for tests).
    QCoro::Task<void> settled();

private slots:
    void onActivated(const QDBusMessage &message);
    void onDeactivated(const QDBusMessage &message);
    void onShortcutsChanged(const QDBusMessage &message);

private:
    enum class Mode { undecided, deciding, portal, fallback };
    struct Shortcut {
        Hotkey hotkey;
        QString description;
        KeyDownHandler onKeyDown;
        quint64 order = 0;  // registrations go to the fallback in the order they came
    };
    using Answer = PortalAnswer;

    QCoro::Task<void> decide();
    // Throws with the reason when the portal cannot be had.
    QCoro::Task<void> openSession();
    // Calls a portal method whose answer comes as the Response of a request made with a fresh
    // handle token, the last argument's options; throws on an error reply or no answer in time.
    QCoro::Task<Answer> request(const QString &method, QVariantList arguments,
                                std::chrono::milliseconds answerTimeout);
    QCoro::Task<void> bindNow();
    QCoro::Task<void> listTriggers();
    void scheduleBind();
    QCoro::Task<void> reconcileGrabs();
    void useFallback(const QString &reason);
    QCoro::Task<void> registerWithFallback(const QString &action, Shortcut shortcut);
    void takeTriggers(const QVariant &shortcuts);
    bool isOurSession(const QDBusMessage &message) const;

    std::unique_ptr<GlobalHotkeys> m_fallback;
    QDBusConnection m_bus;
    Timeouts m_timeouts;
    Mode m_mode = Mode::undecided;
    QString m_session;
    std::map<QString, Shortcut> m_shortcuts;        // by action
    std::map<QString, QString> m_boundTriggers;     // action -> preferred trigger last bound
    Triggers m_triggers;
    std::function<void(const Triggers &)> m_triggersListener;
    std::map<QString, QElapsedTimer> m_down;        // actions pressed and not yet released
    QTimer m_bindTimer;
    bool m_binding = false;
    bool m_everBound = false;
    bool m_grabNoticeLogged = false;
    std::map<QString, Hotkey> m_grabbed;  // actions the portal has no key for, grabbed meanwhile
    quint64 m_nextOrder = 0;
    uint m_version = 0;
    QObject m_context;  // the queued key-down calls die with this object
};

}  // namespace ostrel
