#include "composition_root.h"

#include "app/command_line.h"
#include "app/first_frame.h"
#include "app/inspection/inspection_server.h"
#include "app/root_app.h"
#include "app/desktop_services.h"
#include "app/log_printer.h"
#include "app/run_end.h"
#include "app/work_in_flight.h"
#include "core/support/display_format.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/paste_hotkeys.h"
#include "core/history/clear_history.h"
#include "core/history/history_notifier.h"
#include "core/ports/window_control.h"
#include "core/ports/screen_context.h"
#include "core/ports/secure_storage.h"
#include "core/state/container.h"
#include "core/settings/settings_notifier.h"
#include "core/state/async.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/support_folder.h"
#include "core/support/logging.h"
#include "desktop/platform/auto_start_factory.h"
#include "desktop/edge/edge_trigger_helper.h"
#include "desktop/hotkeys/hotkey_helper.h"
#include "desktop/notifications/notification_helper.h"
#include "desktop/platform/clipboard_access_factory.h"
#include "desktop/platform/end_requests.h"
#include "desktop/platform/global_hotkeys.h"
#include "desktop/platform/host_channel_factory.h"
#include "desktop/platform/process_privacy.h"
#include "desktop/platform/toast_notifications.h"
#include "desktop/platform/secure_storage_factory.h"
#include "desktop/platform/sleep_notices_factory.h"
#include "desktop/platform/share_sheet.h"
#include "desktop/platform/system_appearance_factory.h"
#include "desktop/platform/window_backdrop_factory.h"
#include "desktop/appearance/window_theme.h"
#include "desktop/platform/single_instance.h"
#include "desktop/platform/desktop_session.h"
#include "i18n/locale_settings.h"
#include "i18n/qt_control_translations.h"
#include "store/box.h"
#include "store/debug_service.h"
#include "store/quarn_engine.h"
#include "ui/controllers/qml_clear_dialog.h"
#include "ui/controllers/qml_notifications_dialog.h"
#include "ui/controllers/root_context.h"
#include "ui/controllers/settings_controller.h"
#include "ui/theme/quick_look.h"
#include "ui/theme/system_accent.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <utility>

namespace ostrel {

void registerPlatformPlugins()
{
    const std::pair<const char *, std::function<void()>> facilities[] = {
        // The window placement, hotkeys and paste keystroke speak X11; on a Wayland session
        // the program runs through XWayland.
        {"platform plugin", [] { qputenv("QT_QPA_PLATFORM", "xcb"); }},
    };
    for (const auto &[name, registerFacility] : facilities) {
        try {
            registerFacility();
        } catch (const std::exception &e) {
            std::printf("Failed to register %s: %s\n", name, e.what());
        }
    }
}

namespace {

// The desktop's preference for a dark look; none when it states none or cannot be asked.
QCoro::Task<std::optional<bool>> desktopPrefersDark(SystemAppearance &appearance)
{
    try {
        std::optional<bool> dark = co_await appearance.prefersDark();
        co_return dark;
    } catch (const std::exception &) {
        co_return std::optional<bool>{};
    }
}

// After a change of the desktop's colour scheme: the theme takes the new preference, then
// the main window reacts. A desktop that no longer states a preference leaves the theme as is.
QCoro::Task<void> followDesktopBrightness(SystemAppearance &appearance, RootApp &root,
                                          std::function<void()> onBrightnessChanged)
{
    QPointer<RootApp> alive(&root);
    const std::optional<bool> dark = co_await desktopPrefersDark(appearance);
    if (!alive)
        co_return;
    if (dark)
        root.setSystemDark(*dark);
    onBrightnessChanged();
}

// Shows the text in the message bar once the window is shown (at once when it is): a start
// at logon keeps the window hidden, and the bar hides by itself after a few seconds.
void tellWhenShown(QQuickWindow &window, ScreenContext &context, QString text)
{
    if (window.isVisible()) {
        context.showErrorMessage(text);
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&window, &QWindow::visibleChanged, &window,
                             [once, &context, text](bool visible) {
                                 if (!visible)
                                     return;
                                 QObject::disconnect(*once);
                                 context.showErrorMessage(text);
                             });
}

}  // namespace

CompositionRoot::CompositionRoot() = default;

CompositionRoot::~CompositionRoot()
{
    // The members go in reverse order of declaration, which is the order of creation; spelt
    // out here so that a reordering of the members cannot change it unnoticed.
    if (m_keyStore)
        m_keyStore->setUnlockListener({});
    m_keyringRetry.reset();
    m_windowBackdrop.reset();
    m_notifications.reset();
    m_notificationsDialog.reset();
    m_toasts.reset();
    m_rootApp.reset();
    m_sleepNotices.reset();
    m_autoStart.reset();
    m_edgeTrigger.reset();
    m_hotkeys.reset();
    m_globalHotkeys.reset();
    m_container.reset();
    m_captures.reset();
    m_clipboard.reset();
    m_desktop.reset();
    m_appearance.reset();
    m_host.reset();
    m_persistence.reset();
    m_keyStore.reset();
    m_secureStorage.reset();
    m_qtControlTexts.reset();
    m_inspection.reset();
    m_endRequests.reset();
    m_instance.reset();
    if (m_logPrinter)
        Logger::removeRecordListener(*m_logPrinter);
}

QCoro::Task<void> CompositionRoot::initApp(QStringList arguments)
{
    // The toolkit's binding exists: main created the application object.
    Q_ASSERT(QCoreApplication::instance());

    // The root log level from the command line, and the printer of every record.
    Logger::setRootLevel(isVerbose(arguments) ? LogLevel::All : LogLevel::Info);
    m_logPrinter = Logger::addRecordListener(printLogRecord);
    // Where the translation sources and icon images are read from (beside bin/ in share/).
    Logger::named(QStringLiteral("Init")).fine(QStringLiteral("Assets: ") + assetRootPath());

    // The support folder holds the user's clipboard: private, also when an earlier run or the
    // user left it open to others. Then the one instance per user: a second start only asks
    // the first to show its window, before it could touch the history or its key.
    std::optional<QString> supportFolder;
    try {
        supportFolder = supportFolderPath();
        narrowToUser(*supportFolder);
    } catch (...) {
        Logger::named(QStringLiteral("Init"))
            .warning(QStringLiteral("Failed to make the support folder private: ")
                     + currentExceptionText());
    }
    if (supportFolder) {
        m_instance = claimSingleInstance(*supportFolder, instanceRequestOf(arguments));
        if (!m_instance->isPrimary())
            co_return;
        QObject::connect(m_instance.get(), &SingleInstance::requested, m_instance.get(),
                         [this](InstanceRequest request) { onInstanceRequest(request); });
    }

    // Where the program runs on XWayland, what it can do there, once.
    m_session = currentDesktopSession();
    if (m_session.wayland)
        probeWaylandCompositor(m_session);
    if (const QString notice = desktopSessionNotice(m_session); !notice.isEmpty())
        Logger::named(QStringLiteral("Init")).info(notice);

    // From here a request to end from outside (SIGTERM, SIGINT, SIGHUP, the session's end) ends
    // the program in order rather than at once.
    m_endRequests = watchEndRequests();
    QObject::connect(m_endRequests.get(), &EndRequests::endRequested, m_endRequests.get(),
                     [this](const QString &reason) { onEndRequested(reason); });

    // The store's inspection socket, only when asked for: it hands the history's values (never
    // its key) to a client of the same user.
    if (isInspect(arguments))
        m_inspection = startInspectionServer(quarn::DebugService::instance());

    // The persistence service: settings, language, defaults, then the history store. A store
    // that cannot be opened leaves the history in memory; settings that cannot be opened even
    // after deleting their file end the start. Both live for the run and are never closed.
    // The toolkit's own texts follow the language from its first choice, made while the
    // persistence service opens.
    m_qtControlTexts = std::make_unique<QtControlTranslations>(LocaleSettings::shared());
    m_secureStorage = createSecureStorage();
    m_keyStore = std::make_unique<HistoryEncryptionKeyStore>(*m_secureStorage);
    m_persistence = co_await initPersistence(quarn::Quarn::instance(), *m_keyStore);

    // Each of the 20 languages other than English and German gets its CLDR plural rule.
    co_await installPluralRules();
    Logger::named(QStringLiteral("Init"))
        .fine(QStringLiteral("Interface language: ") + currentAppLocale().tag()
              + (LocaleSettings::shared().followDevice() ? QStringLiteral(" (the system's)")
                                                         : QStringLiteral(" (chosen)")));
    Logger::named(QStringLiteral("Init")).fine(QStringLiteral("Drawn by: ") + quickRendererDescription());

    // The tray icon, over the host channel. A failure leaves the program without one.
    m_host = createHostChannel();
    m_desktop = std::make_unique<DesktopServices>(*m_host, *m_persistence, dockingSettings(),
                                                  [this] { quitCleanly(0); });
    try {
        co_await m_desktop->initTray();
    } catch (const std::exception &e) {
        Logger::named(QStringLiteral("Init"))
            .warning(QStringLiteral("Initializing tray failed: ") + errorText(e));
    }

    // A start at logon keeps the window hidden.
    m_showWindowAtStart = !isStartAtLogon(arguments);

    // Decoded images may take up to 200 MiB (the cache limit is given in KiB).
    QPixmapCache::setCacheLimit(209715200 / 1024);

    // The platform facilities the notifiers work through.
    m_clipboard = createClipboardAccess();
    setHostChannelClipboard(*m_host, *m_clipboard);
    m_captures = std::make_unique<WorkInFlight>();

    // The state container with the values supplied from outside, in this order.
    m_container = std::make_unique<Container>();
    m_container->supply(persistenceProvider, m_persistence.get());
    m_container->supply(commandLineArgsProvider, arguments);
    m_appearance = createSystemAppearance();
    const std::optional<QColor> accent = co_await resolveSystemAccentColor(*m_appearance);
    m_systemDarkAtStart = co_await desktopPrefersDark(*m_appearance);
    m_container->supply(systemAccentColorProvider, accent);
    m_container->supply(hostChannelProvider, m_host.get());
    m_container->supply(clipboardAccessProvider, m_clipboard.get());
    m_container->supply(windowDockingProvider, &m_desktop->windowDocking());

    // The desktop services that settings changes reach, supplied before the settings notifier
    // is first read. Nothing of the system is touched until the first frame's work.
    m_globalHotkeys = createGlobalHotkeys();
    Container &c = *m_container;
    m_hotkeys = std::make_unique<HotkeyHelper>(
        *m_globalHotkeys,
        HotkeyHelper::Actions{[this] { return m_desktop->windowControl().toggleWindow(); },
                              [&c] { return c.read(pasteHotkeysProvider).pastePrevious(); },
                              [&c] { return c.read(pasteHotkeysProvider).pasteSequentially(); }});
    m_edgeTrigger = std::make_unique<EdgeTriggerHelper>(*m_host, m_desktop->windowControl());
    m_autoStart = createAutoStart();
    m_container->supply(hotkeyRegistrationProvider, m_hotkeys.get());
    m_container->supply(edgeTriggerControlProvider, m_edgeTrigger.get());
    m_container->supply(autoStartControlProvider, m_autoStart.get());
}

DockingSettings CompositionRoot::dockingSettings()
{
    // Read when the docking needs them; before the container exists, the defaults.
    return DockingSettings{
        .windowOnRight = [this] { return !m_container || isWindowOnRight(*m_container); },
        .slideAnimation = [this] { return !m_container || isSlideAnimationEnabled(*m_container); },
        .keepOnTop =
            [this] {
                return m_container && m_container->read(settingsProvider).state().keepOnTop;
            },
    };
}

QCoro::Task<void> CompositionRoot::attachWindow(QWindow &window)
{
    co_await m_desktop->attachWindow(window);
}

QCoro::Task<void> CompositionRoot::quitCleanly(int exitCode)
{
    if (m_quitting)
        co_return;
    m_quitting = true;
    // No new captures; those in flight and their saves finish, then the boxes close.
    if (m_clipboard)
        QObject::disconnect(m_clipboard.get(), &ClipboardAccess::changed, nullptr, nullptr);
    // A history still waiting for the keyring asks it once more, so that a keyring that was
    // only slow keeps this run's copies.
    if (m_persistence && m_persistence->waitsForKeyring() && m_container && m_started)
        co_await m_container->read(historyProvider).openWaitingHistory();
    WorkInFlight none;
    const ClipboardNotifier *reads = m_container && m_container->exists(clipboardProvider)
                                         ? &m_container->read(clipboardProvider)
                                         : nullptr;
    co_await endRun(m_captures ? *m_captures : none, m_persistence.get(), quarn::Quarn::instance(),
                    reads);
    QCoreApplication::exit(exitCode);
}

bool CompositionRoot::isSecondInstance() const
{
    return m_instance && !m_instance->isPrimary();
}

void CompositionRoot::runRootApp()
{
    m_sleepNotices = createSleepNotices();
    // The settings screen's desktop services; the window's look is the one built so far.
    SettingsPageServices settingsServices;
    settingsServices.applyWindowTheme = [this]() -> QCoro::Task<void> {
        if (m_rootApp && m_windowBackdrop)
            co_await applyWindowBrightness(m_rootApp->darkTheme(), *m_windowBackdrop, *m_host);
    };
    settingsServices.setAutoStart = [this](bool enabled) -> QCoro::Task<bool> {
        co_return m_autoStart && m_autoStart->setAutoStart(enabled);
    };
    settingsServices.checkNotificationPermission = [this]() -> QCoro::Task<void> {
        if (m_notifications && m_rootApp)
            co_await m_notifications->checkNotificationPermission(&m_rootApp->rootContext());
    };
    settingsServices.cancelNotificationsIfReady = [this]() -> QCoro::Task<void> {
        if (m_notifications)
            co_await m_notifications->cancelNotificationsIfReady();
    };
    // While a hotkey is recorded none of ours may take its keys: all three let go, then come
    // back as the settings hold them (the recorded one included, once stored).
    settingsServices.suspendHotkeys = [this] {
        if (m_hotkeys)
            detach(m_hotkeys->suspendHotkeys(), Logger::named(QStringLiteral("HotkeyHelper")),
                   QStringLiteral("Failed to suspend the hotkeys: "));
    };
    settingsServices.resumeHotkeys = [this] {
        if (!m_hotkeys)
            return;
        const SettingsState s = m_container->read(settingsProvider).state();
        detach(m_hotkeys->applyHotkeys(s.pastePreviousHotkey, s.pasteSequentialHotkey, s.showHotkeyMain),
               Logger::named(QStringLiteral("HotkeyHelper")),
               QStringLiteral("Failed to register the hotkeys again: "));
    };
    m_rootApp = std::make_unique<RootApp>(*m_container, [this] { return m_desktop->initTray(); },
                                          std::move(settingsServices));
    m_rootApp->settingsController().setEdgeTriggerUnavailable(m_session.wayland);
    if (m_globalHotkeys) {
        // Where the desktop binds our shortcuts, the settings screen shows the triggers it has
        // in force.
        m_globalHotkeys->watchTriggers([this](const GlobalHotkeys::Triggers &triggers) {
            const std::pair<QString, QString> settings[] = {
                {HotkeyHelper::showMainAction(), QStringLiteral("showHotkeyMain")},
                {HotkeyHelper::pastePreviousAction(), QStringLiteral("pastePreviousHotkey")},
                {HotkeyHelper::pasteSequentialAction(), QStringLiteral("pasteSequentialHotkey")}};
            QVariantMap bySetting;
            for (const auto &[action, setting] : settings)
                if (triggers.contains(action))
                    bySetting.insert(setting, triggers.value(action));
            if (m_rootApp)
                m_rootApp->settingsController().setHotkeyTriggers(bySetting);
        });
    }
    if (m_hotkeys) {
        // The settings screen marks each hotkey that another program keeps from us.
        m_hotkeys->setRefusalsChanged([this] {
            const HotkeyHelper::Refusals &refused = m_hotkeys->refusals();
            QStringList names;
            if (refused.showMain)
                names << QStringLiteral("showHotkeyMain");
            if (refused.pastePrevious)
                names << QStringLiteral("pastePreviousHotkey");
            if (refused.pasteSequential)
                names << QStringLiteral("pasteSequentialHotkey");
            if (m_rootApp)
                m_rootApp->settingsController().setInactiveHotkeys(names);
        });
    }
    m_shareSheet = createShareSheet();
    m_rootApp->setShareSheet(m_shareSheet.get());
    m_container->supply(rootContextProvider,
                        static_cast<ScreenContext *>(&m_rootApp->rootContext()));
    if (m_systemDarkAtStart)
        m_rootApp->setSystemDark(*m_systemDarkAtStart);
    // The notifier exists (and reads the clipboard once) from here on; the main window starts
    // and stops listening to the clipboard's changes.
    ClipboardNotifier &notifier = m_container->read(clipboardProvider);
    RootApp *root = m_rootApp.get();
    SleepNotices *sleepNotices = m_sleepNotices.get();
    Container *container = m_container.get();
    const bool showAtStart = m_showWindowAtStart;
    HostChannel *host = m_host.get();
    m_toasts = createToastNotifications();
    m_notificationsDialog = std::make_unique<QmlNotificationsDisabledDialog>(m_rootApp->rootContext());
    m_notifications = std::make_unique<NotificationHelper>(NotificationHelper::Services{
        *m_toasts, m_desktop->windowControl(), *m_host, container->read(historyProvider), notifier,
        WriteBackServices{*m_clipboard, *m_host, container->read(settingsProvider), *m_persistence},
        [container] { return container->read(rootContextProvider); },
        [root] { root->scrollHistoryToTop(); }, m_notificationsDialog.get(), {}});
    MainWindowPorts ports;
    // Each change is read as its own task (as onClipboardChanged does), counted so that the end
    // of the run can let the captures in flight finish.
    auto listening = std::make_shared<QMetaObject::Connection>();
    ports.startClipboardListener = [this, &notifier, listening] {
        const auto capture = [this, &notifier] {
            m_captures->start(notifier.dispatch(ReadClipboardAction{}),
                              Logger::named(QStringLiteral("ClipboardInfo")),
                              QStringLiteral("Failed to refresh clipboard: "));
        };
        *listening = QObject::connect(m_clipboard.get(), &ClipboardAccess::changed, &notifier,
                                      capture);
        // The content that was on the clipboard at start was read before the window was up,
        // and a change announced before this moment reached nobody: read once more, from the
        // event loop (the window starts listening while the interface is still being built,
        // before its root counts as mounted).
        QTimer::singleShot(0, &notifier, capture);
    };
    ports.stopClipboardListener = [listening] { QObject::disconnect(*listening); };
    ports.hideWindow = [this]() -> QCoro::Task<void> {
        if (TrayHelper *tray = m_desktop->trayHelper())
            co_await tray->hideWindow();
    };
    ports.initTray = [this] { return m_desktop->initTray(); };
    // The menu's Clear: the clear dialog asks which parts go.
    ports.clearHistory = [this]() -> QCoro::Task<void> {
        QmlClearDialog dialog(m_rootApp->rootContext());
        const std::optional<qint64> keepId = m_container->read(clipboardProvider).state().historyId;
        co_await clearHistory(m_rootApp->rootContext(),
                              ClearHistoryServices{m_container->read(historyProvider), *m_persistence,
                                                   *m_clipboard},
                              keepId, dialog);
    };
    // The desktop's colour scheme: the theme's "System" mode follows it before the main window
    // reacts (the tray icon and the window's look, a second later).
    ports.watchBrightness = [this, root](std::function<void()> onBrightnessChanged) {
        m_appearance->watchColorScheme([this, root, onBrightnessChanged] {
            detach(followDesktopBrightness(*m_appearance, *root, onBrightnessChanged),
                   Logger::named(QStringLiteral("Appearance")),
                   QStringLiteral("Failed to follow the desktop's colour scheme: "));
        });
    };
    ports.stopBrightnessWatch = [this] { m_appearance->stopWatching(); };
    ports.applyWindowTheme = [this, root, host] {
        return applyWindowBrightness(root->darkTheme(), *m_windowBackdrop, *host);
    };
    ports.onFirstFrame = [this, root, container, sleepNotices, host, &notifier, showAtStart] {
        FirstFrameServices services;
        // The services of the desktop fill their slots as they are built; until then the
        // window only needs its look, to be shown and to report whether it still is.
        services.applyWindowTheme = [this, root, host] {
            return applyWindowBrightness(root->darkTheme(), *m_windowBackdrop, *host);
        };
        services.showWindow = [this, root]() -> QCoro::Task<void> {
            if (TrayHelper *tray = m_desktop->trayHelper()) {
                // The window is shown from the start; one the user has hidden in the second
                // since then stays hidden.
                if (!tray->hasHidden())
                    co_await tray->showWindow();
            } else if (root->window())
                root->window()->show();
        };
        services.isMounted = [root] { return root->rootContext().isMounted(); };
        services.applyHotkeys = [this](const SettingsState &s) {
            return m_hotkeys->applyHotkeys(s.pastePreviousHotkey, s.pasteSequentialHotkey,
                                           s.showHotkeyMain);
        };
        services.updateEdgeTrigger = [this](const SettingsState &s) {
            // In a Wayland session the pointer is known only over X11 windows: no edge to watch.
            return m_edgeTrigger->updateEdgeTrigger(s.edgeTrigger && !m_session.wayland,
                                                    s.windowOnRight);
        };
        services.setAutoStart = [this](bool enabled) -> QCoro::Task<void> {
            m_autoStart->setAutoStart(enabled);
            co_return;
        };
        services.checkNotificationPermission = [this, root]() -> QCoro::Task<void> {
            co_await m_notifications->checkNotificationPermission(&root->rootContext());
        };
        services.initNotifications = [this, container]() -> QCoro::Task<void> {
            co_await m_notifications->initNotifications();
            container->supply(entryAnnouncerProvider, static_cast<EntryAnnouncer *>(m_notifications.get()));
        };
        services.registerSleepHandler = [sleepNotices](std::function<void(QString)> handler) {
            sleepNotices->registerHandler(std::move(handler));
        };
        services.onSleepEvent = [&notifier](QString text) { onSleepEvent(std::move(text), notifier); };
        const SettingsState snapshot = container->read(settingsProvider).state();
        onFirstFrame(std::move(services), snapshot, showAtStart);
    };
    root->start(showAtStart, std::move(ports));
    // The window exists once start() returns; its first frame comes later.
    if (const std::optional<QString> &failure = m_persistence->storeFailure())
        tellWhenShown(*root->window(), root->rootContext(),
                      QStringLiteral("The history could not be opened, so this run keeps it in "
                                     "memory only: ")
                          + *failure);
    m_windowBackdrop = createWindowBackdrop(*root->window());
    dockRootWindow(*root->window());

    waitForKeyring();

    // A request to end that came during the start-up is served now that the start is done.
    m_started = true;
    if (m_endPending)
        quitCleanly(0);
}

QCoro::Task<void> CompositionRoot::dockRootWindow(QQuickWindow &window)
{
    // Turned on after a frame of the window: prevent-close waits for it.
    const std::function<void(std::function<void()>)> afterNextFrame =
        [window = QPointer<QQuickWindow>(&window)](std::function<void()> run) {
        if (!window)
            return;
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                 [once, run = std::move(run)] {
                                     QObject::disconnect(*once);
                                     run();
                                 },
                                 Qt::QueuedConnection);
    };
    try {
        co_await m_desktop->attachWindow(window, afterNextFrame);
    } catch (const std::exception &e) {
        Logger::named(QStringLiteral("Init"))
            .warning(QStringLiteral("Placing the window failed: ") + errorText(e));
    }
}

namespace {

// How often a history that waits for the keyring asks it again, for keyrings that announce no
// unlock (or answer a read only late). Each ask is a search that shows no prompt.
constexpr std::chrono::milliseconds keyringRetryInterval{2000};

}  // namespace

void CompositionRoot::waitForKeyring()
{
    if (!m_persistence->waitsForKeyring())
        return;
    m_rootApp->rootContext().setHistoryWaitsForKeyring(true);
    m_keyringRetry = std::make_unique<QTimer>();
    m_keyringRetry->setInterval(keyringRetryInterval);
    QObject::connect(m_keyringRetry.get(), &QTimer::timeout, m_keyringRetry.get(),
                     [this] { retryWaitingHistory(); });
    m_keyringRetry->start();
    // Queued: the service's announcement may come from inside one of its own calls.
    QTimer *context = m_keyringRetry.get();
    m_keyStore->setUnlockListener([this, context] {
        QTimer::singleShot(0, context, [this] { retryWaitingHistory(); });
    });
}

void CompositionRoot::retryWaitingHistory()
{
    if (m_askingKeyring || m_quitting)
        return;
    detach(openWaitingHistory(), Logger::named(QStringLiteral("PersistenceService")),
           QStringLiteral("Failed to open the history after the keyring answered: "));
}

QCoro::Task<void> CompositionRoot::openWaitingHistory()
{
    m_askingKeyring = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_askingKeyring};
    if (m_persistence->waitsForKeyring()) {
        const bool opened = co_await m_container->read(historyProvider).openWaitingHistory();
        if (opened) {
            // The content on the clipboard names its entry as the box numbers it now.
            ClipboardNotifier &clipboard = m_container->read(clipboardProvider);
            const ClipboardState state = clipboard.state();
            if (state.historyId)
                clipboard.set(state.copyWith(
                    {.historyId = std::optional<std::optional<qint64>>(
                         m_persistence->currentEntryId(*state.historyId))}));
        }
    }
    if (!m_persistence->waitsForKeyring() && m_keyringRetry) {
        m_keyringRetry->stop();
        m_keyStore->setUnlockListener({});
        if (m_rootApp)
            m_rootApp->rootContext().setHistoryWaitsForKeyring(false);
    }
}

void CompositionRoot::onEndRequested(const QString &reason)
{
    if (m_quitting || m_endPending)
        return;
    Logger::named(QStringLiteral("Init")).info(QStringLiteral("Ending on ") + reason);
    if (m_started) {
        quitCleanly(0);
        return;
    }
    // The start-up is still at work (opening the history, asking the keyring): it finishes
    // first, so that nothing is left half open; a start that does not get there in time ends
    // anyway.
    m_endPending = true;
    QTimer::singleShot(runEndBound, m_endRequests.get(), [this] { quitCleanly(0); });
}

void CompositionRoot::onInstanceRequest(InstanceRequest request)
{
    const Logger &log = Logger::named(QStringLiteral("Init"));
    switch (request) {
    case InstanceRequest::Show:
        showWindow();
        return;
    case InstanceRequest::ToggleWindow:
        log.info(QStringLiteral("Asked to toggle the window"));
        if (m_desktop)
            detach(m_desktop->windowControl().toggleWindow(), log,
                   QStringLiteral("Toggling the window failed: "));
        return;
    case InstanceRequest::PastePrevious:
    case InstanceRequest::PasteSequential:
        // Before the interface runs there is no history to paste from.
        if (!m_rootApp || !m_container)
            return;
        log.info(QStringLiteral("Asked to paste"));
        PasteHotkeys &paste = m_container->read(pasteHotkeysProvider);
        detach(request == InstanceRequest::PastePrevious ? paste.pastePrevious()
                                                         : paste.pasteSequentially(),
               log, QStringLiteral("Pasting failed: "));
        return;
    }
}

void CompositionRoot::showWindow()
{
    Logger::named(QStringLiteral("Init")).info(QStringLiteral("Asked to show the window"));
    // Docked: the tray click's path, so that the window slides in at its edge.
    if (TrayHelper *tray = m_desktop ? m_desktop->trayHelper() : nullptr) {
        detach(tray->showWindow(), Logger::named(QStringLiteral("Init")),
               QStringLiteral("Showing the window failed: "));
        return;
    }
    if (m_rootApp && m_rootApp->window()) {
        m_rootApp->window()->show();
        m_rootApp->window()->raise();
        m_rootApp->window()->requestActivate();
    }
}

QCoro::Task<void> onSleepEvent(QString text, ClipboardNotifier &clipboard)
{
    if (text == QStringLiteral("woke_up")) {
        clipboard.onClipboardChanged();
    } else if (text == QStringLiteral("terminate_app")) {
        // No window yet that could outlive the process: ending the event loop ends the program.
        QCoreApplication::quit();
    }
    co_return;
}

}  // namespace ostrel
