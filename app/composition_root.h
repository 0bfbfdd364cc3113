#pragma once

#include "desktop/docking/docking_settings.h"
#include "desktop/platform/desktop_session.h"
#include "desktop/platform/single_instance.h"

#include <QCoro/QCoroTask>
#include <QStringList>

class QQuickWindow;
class QTimer;
class QWindow;

#include <memory>
#include <optional>

namespace ostrel {

class AutoStartControl;
class ClipboardAccess;
class ClipboardNotifier;
class Container;
class DesktopServices;
class EdgeTriggerHelper;
class EndRequests;
class GlobalHotkeys;
class HistoryEncryptionKeyStore;
class HostChannel;
class HotkeyHelper;
class InspectionServer;
class NotificationHelper;
class NotificationsDisabledDialog;
class PersistenceService;
class QtControlTranslations;
class RootApp;
class ScreenContext;
class SecureStorage;
class ShareSheet;
class SingleInstance;
class SleepNotices;
class SystemAppearance;
class ToastNotifications;
class WindowBackdrop;
class WorkInFlight;

// Registers the native side of each platform facility, each in its own guard; a failure is
// printed with the facility's name and the next one is registered. Runs before the
// application object exists.
void registerPlatformPlugins();

// The one owner of every long-lived service of the program: the log printer's registration,
// the claim of the one instance, secure storage, the key store, the persistence service, the
// host channel, the tray and docking, the clipboard access, the state container (with the
// notifiers it creates), the hotkeys, the edge trigger, autostart, the sleep notices, the
// notifications and the watch of end requests. main()
// builds one after the application object and destroys it before that object; the services are
// destroyed in reverse order of creation, so each outlives everything that was built on it.
// GUI thread only.
class CompositionRoot {
public:
    CompositionRoot();
    ~CompositionRoot();
    CompositionRoot(const CompositionRoot &) = delete;
    CompositionRoot &operator=(const CompositionRoot &) = delete;

    // The start-up sequence: every step awaited before the next. Fails when a step that is not
    // guarded fails; the program cannot run then. Called once. When another instance of the
    // program runs for this user, it is asked to show its window and the start ends right
    // after the log is set up (isSecondInstance()).
    QCoro::Task<void> initApp(QStringList arguments);
    // After initApp: another instance runs, and this one must end (with exit code 0).
    bool isSecondInstance() const;

    // Runs the root of the application inside the container: the interface's root with its
    // window (hidden on a start at logon), the clipboard listener, and the work after the
    // window's first frame; then a request to end from outside that came during the start-up.
    // After initApp.
    void runRootApp();

    // Steps 6 and 7 of the start-up once the program's window exists: the window manager over
    // it and the first placement; then the window and tray watchers. Fails when the placement
    // fails. After initApp.
    QCoro::Task<void> attachWindow(QWindow &window);

    // The orderly end of the program: no new captures start, those in flight and the saves
    // they wait for finish (at most runEndBound), the history boxes close after everything
    // queued for them (so that they open again without a recovery), then the event loop ends
    // with exitCode. Every way out of a running program goes through here: the tray's Quit,
    // SIGTERM, SIGINT, SIGHUP and the session's end. Once; later calls do nothing.
    QCoro::Task<void> quitCleanly(int exitCode = 0);

    // Shows the program's window the way a click on the tray icon does: asked by a later start
    // of the program. Until the window is docked it shows it plainly; before the window exists
    // it only logs on "Init".
    void showWindow();

    // The desktop services (tray, window docking); only after initApp has completed.
    DesktopServices &desktop() { return *m_desktop; }
    // The state container; only after initApp has completed.
    Container &container() { return *m_container; }
    // False when the command line marks a start at logon; set by initApp.
    bool showWindowAtStart() const { return m_showWindowAtStart; }

private:
    // What a later start asked for (the command line's requests).
    void onInstanceRequest(InstanceRequest request);
    DockingSettings dockingSettings();
    // Steps 6 and 7 of the start-up for the root's window, with its watchers; a failure is
    // logged on "Init".
    QCoro::Task<void> dockRootWindow(QQuickWindow &window);
    // Ends the run on a request from outside through quitCleanly(0).
    void onEndRequested(const QString &reason);
    // While the history waits for the keyring: asks again whenever the keyring announces a
    // change and every keyringRetryInterval, until the encrypted box is open.
    void waitForKeyring();
    void retryWaitingHistory();
    QCoro::Task<void> openWaitingHistory();

    // In order of creation; the destructor releases them from the bottom up.
    std::optional<int> m_logPrinter;
    std::unique_ptr<SingleInstance> m_instance;
    DesktopSession m_session;
    std::unique_ptr<EndRequests> m_endRequests;  // the watch that ends the run
    std::unique_ptr<InspectionServer> m_inspection;  // with --inspect only
    std::unique_ptr<QtControlTranslations> m_qtControlTexts;
    std::unique_ptr<SecureStorage> m_secureStorage;
    std::unique_ptr<HistoryEncryptionKeyStore> m_keyStore;
    std::unique_ptr<PersistenceService> m_persistence;
    std::unique_ptr<HostChannel> m_host;
    std::unique_ptr<SystemAppearance> m_appearance;  // the desktop's look, watched while shown
    std::unique_ptr<DesktopServices> m_desktop;
    bool m_showWindowAtStart = true;
    std::optional<bool> m_systemDarkAtStart;  // the desktop's preference when the run began
    std::unique_ptr<ClipboardAccess> m_clipboard;
    // The captures started by clipboard changes, counted so that the end can let them finish.
    std::unique_ptr<WorkInFlight> m_captures;
    std::unique_ptr<Container> m_container;
    // The services that settings changes reach; supplied to the container before its settings
    // notifier is first read.
    std::unique_ptr<GlobalHotkeys> m_globalHotkeys;
    std::unique_ptr<HotkeyHelper> m_hotkeys;
    std::unique_ptr<EdgeTriggerHelper> m_edgeTrigger;
    std::unique_ptr<AutoStartControl> m_autoStart;
    std::unique_ptr<SleepNotices> m_sleepNotices;
    std::unique_ptr<ShareSheet> m_shareSheet;  // the cards' Share; outlives the root
    std::unique_ptr<RootApp> m_rootApp;  // reads the container
    // The entry announcer of additions, over the desktop's toasts.
    std::unique_ptr<ToastNotifications> m_toasts;
    std::unique_ptr<NotificationsDisabledDialog> m_notificationsDialog;  // over the root
    std::unique_ptr<NotificationHelper> m_notifications;
    std::unique_ptr<WindowBackdrop> m_windowBackdrop;  // of the root's window; goes first
    // While the history waits for the keyring: the next ask, and whether one is under way.
    std::unique_ptr<QTimer> m_keyringRetry;
    bool m_askingKeyring = false;
    bool m_started = false;     // runRootApp has run
    bool m_endPending = false;  // an end was asked for during the start-up
    bool m_quitting = false;
};

// A notice of the system's sleep facility: "woke_up" re-reads the clipboard (not awaited);
// "terminate_app" ends the program's window; anything else is ignored.
QCoro::Task<void> onSleepEvent(QString text, ClipboardNotifier &clipboard);

}  // namespace ostrel
