#include "app/first_frame.h"

#include "core/support/logging.h"

#include <QTimer>

#include <exception>
#include <memory>

namespace ostrel {
namespace {

Logger &initLog() { return Logger::named(QStringLiteral("Init")); }

QCoro::Task<void> delayedStartTask(std::shared_ptr<const FirstFrameServices> services,
                                   SettingsState snapshot, bool showWindowAtStart)
{
    try {
        if (services->setAutoStart)
            co_await services->setAutoStart(snapshot.autostart);
        if (!showWindowAtStart)
            co_return;
        if (services->showWindow)
            co_await services->showWindow();
        const bool mounted = services->isMounted && services->isMounted();
        if (snapshot.showNotifications && mounted && services->checkNotificationPermission)
            co_await services->checkNotificationPermission();
    } catch (const std::exception &e) {
        // The task was started by a timer, not awaited: its end is logged, never swallowed.
        initLog().warning(QStringLiteral("Delayed start failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> initDesktopServices(std::shared_ptr<const FirstFrameServices> services,
                                      SettingsState snapshot, bool showWindowAtStart)
{
    if (services->applyWindowTheme)
        co_await services->applyWindowTheme();
    if (services->applyHotkeys) {
        try {
            co_await services->applyHotkeys(snapshot);
        } catch (const std::exception &e) {
            initLog().warning(QStringLiteral("Initializing hotkeys failed: ")
                              + QString::fromUtf8(e.what()));
        }
    }
    if (services->updateEdgeTrigger) {
        try {
            co_await services->updateEdgeTrigger(snapshot);
        } catch (const std::exception &e) {
            initLog().warning(QStringLiteral("Initializing edge trigger failed: ")
                              + QString::fromUtf8(e.what()));
        }
    }
    QTimer::singleShot(1000, [services, snapshot, showWindowAtStart] {
        delayedStartTask(services, snapshot, showWindowAtStart);
    });
}

}  // namespace

QCoro::Task<void> onFirstFrame(FirstFrameServices services, SettingsState snapshot,
                               bool showWindowAtStart)
{
    const auto shared = std::make_shared<const FirstFrameServices>(std::move(services));
    co_await initDesktopServices(shared, snapshot, showWindowAtStart);
    if (shared->registerSleepHandler && shared->onSleepEvent)
        shared->registerSleepHandler(shared->onSleepEvent);
    if (shared->initNotifications)
        co_await shared->initNotifications();
}

}  // namespace ostrel
