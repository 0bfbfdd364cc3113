#include "init_app.h"

#include "app/command_line.h"
#include "app/log_printer.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/storage/history_box_store.h"
#include "core/support/logging.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/storage/persistence_service.h"
#include "core/ports/secure_storage.h"
#include "core/state/providers.h"
#include "core/clipboard/qt_clipboard_access.h"
#include "core/ports/screen_context.h"
#include "desktop/platform/host_channel_factory.h"
#include "desktop/platform/secure_storage_factory.h"
#include "store/quarn_engine.h"
#include "i18n/locale_settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmapCache>

#include <cstdio>
#include <functional>
#include <utility>

namespace ostrel {

bool showWindowAtStart = true;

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

QCoro::Task<std::unique_ptr<Container>> initApp(QStringList arguments)
{
    // 1. The toolkit's binding exists: main created the application object.
    Q_ASSERT(QCoreApplication::instance());

    // 2. Root level and the printer.
    Logger::setRootLevel(isVerbose(arguments) ? LogLevel::All : LogLevel::Info);
    static const int printer = Logger::addRecordListener(printLogRecord);
    Q_UNUSED(printer);

    // 3. The persistence service: settings, language, defaults, then the history store. A
    // store that cannot be opened leaves the history in memory; settings that cannot be opened
    // even after deleting their file end the start. Both live for the run and are never closed.
    static std::unique_ptr<SecureStorage> secureStorage;
    static std::unique_ptr<HistoryEncryptionKeyStore> keyStore;
    static std::unique_ptr<PersistenceService> persistence;
    secureStorage = createSecureStorage();
    keyStore = std::make_unique<HistoryEncryptionKeyStore>(*secureStorage);
    persistence = co_await initPersistence(quarn::Quarn::instance(), *keyStore);

    // 4. The simple plural rule for the 20 languages other than English and German.
    co_await installSimplePluralRules();

    // 9. Start at logon keeps the window hidden.
    showWindowAtStart = !isStartAtLogon(arguments);

    // 10. Decoded images may take up to 200 MiB (the cache limit is given in KiB).
    QPixmapCache::setCacheLimit(209715200 / 1024);

    // 12. The state container with the values supplied from outside, in this order.
    auto container = std::make_unique<Container>();
    container->supply(persistenceProvider, persistence.get());
    container->supply(commandLineArgsProvider, arguments);
    container->supply(systemAccentColorProvider, std::optional<QColor>{});

    HostChannel *host = createHostChannel(container.get()).release();
    auto *clipboard = new QtClipboardAccess(QGuiApplication::clipboard(), container.get());
    container->supply(hostChannelProvider, host);
    container->supply(clipboardAccessProvider, static_cast<ClipboardAccess *>(clipboard));

    co_return container;
}

namespace {

// The running application as the root context while there is no window: always mounted; an
// error message it cannot show goes to the log.
class RunningApplicationContext : public ScreenContext {
public:
    bool isMounted() const override { return true; }
    void showErrorMessage(const QString &text) override
    {
        Logger::named(QStringLiteral("Init")).warning(text);
    }
};

}  // namespace

void runRootApp(Container &container)
{
    static RunningApplicationContext application;  // lives as long as the process
    container.supply(rootContextProvider, static_cast<ScreenContext *>(&application));
    ClipboardNotifier &notifier = container.read(clipboardProvider);
    ClipboardAccess *clipboard = container.read(clipboardAccessProvider);
    QObject::connect(clipboard, &ClipboardAccess::changed, &notifier,
                     &ClipboardNotifier::onClipboardChanged);
}

QCoro::Task<void> onSleepEvent(QString text, Container &container)
{
    if (text == QStringLiteral("woke_up")) {
        container.read(clipboardProvider).onClipboardChanged();
    } else if (text == QStringLiteral("terminate_app")) {
        // No window yet that could outlive the process: ending the event loop ends the program.
        QCoreApplication::quit();
    }
    co_return;
}

}  // namespace ostrel
