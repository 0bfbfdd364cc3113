#include "notification_helper.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
#include "core/ports/host_channel.h"
#include "core/ports/notifications_dialog.h"
#include "core/ports/screen_context.h"
#include "core/ports/window_control.h"
#include "core/state/async.h"
#include "core/storage/persistence_service.h"
#include "core/support/display_format.h"
#include "core/support/logging.h"
#include "desktop/platform/toast_notifications.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace ostrel {

namespace {

bool mounted(const ScreenContext *context)
{
    return context && context->isMounted();
}

}  // namespace

QCoro::Task<QString> notificationBodyText(ClipboardEntry entry, QString imagesDirectory)
{
    if (hasFiles(entry)) {
        QStringList names;
        for (const QString &path : filePaths(entry))
            names << QFileInfo(path).fileName();
        co_return names.join(u'\n');
    }
    if (!entry.imageFile)
        co_return previewLine(entry);
    const QString path = QDir(imagesDirectory).filePath(*entry.imageFile);
    const QString summary = co_await imageSummaryText(path);
    co_return summary;
}

NotificationHelper::NotificationHelper(Services services) : m_services(std::move(services))
{
    if (!m_services.openSettings)
        m_services.openSettings = openDesktopNotificationSettings;
}

QCoro::Task<void> NotificationHelper::initNotifications()
{
    if (m_initialised)
        co_return;
    m_initialised = true;
    QObject::connect(&m_services.toasts, &ToastNotifications::activated, &m_services.toasts,
                     [this](const QString &payload) {
                         detach(handleNotificationClick(payload), Logger::named(QStringLiteral("Init")),
                                QStringLiteral("Failed to handle notification click: "));
                     });
    const ToastIdentity identity{
        QStringLiteral("Ostrel"), appUserModelId,
        QStringLiteral("5c0b8f61-2f1e-4d0a-9c57-6e3f1b7a4d28"),
        assetFilePath(QStringLiteral("assets/img/app_icon-256.png")),
        QGuiApplication::desktopFileName()};
    m_notificationsReady = co_await m_services.toasts.initialize(identity);
}

void NotificationHelper::showEntryNotification(const ClipboardEntry &entry, bool withSound)
{
    detach(showEntryNotificationTask(entry, withSound), Logger::named(QStringLiteral("Init")),
           QStringLiteral("Failed to show notification: "));
}

QCoro::Task<void> NotificationHelper::showEntryNotificationTask(ClipboardEntry entry,
                                                               bool withSound)
{
    if (!m_notificationsReady)
        co_return;
    const QString imagesDirectory = m_services.writeBack.persistence.imagesDirectory();
    Toast toast;
    toast.body = co_await notificationBodyText(entry, imagesDirectory);
    toast.silent = !withSound;
    toast.payload = QString::number(entry.id);
    co_await m_services.toasts.show(std::move(toast));
}

QCoro::Task<void> NotificationHelper::handleNotificationClick(QString payload)
{
    co_await m_services.window.showWindow();
    bool parsed = false;
    const qint64 id = payload.toLongLong(&parsed);
    if (parsed && id != m_services.clipboard.state().historyId) {
        const QList<ClipboardEntry> &history = m_services.history.state();
        const auto found = std::find_if(history.begin(), history.end(),
                                        [id](const ClipboardEntry &e) { return e.id == id; });
        ScreenContext *root = m_services.root();
        if (found != history.end() && mounted(root)) {
            const ClipboardEntry entry = *found;
            co_await writeEntryToClipboard(entry, root, m_services.writeBack);
        }
    }
    if (m_services.scrollToTop)
        m_services.scrollToTop();
}

QCoro::Task<bool> NotificationHelper::checkNotificationPermission(ScreenContext *context)
{
    std::optional<bool> answer;
    try {
        answer = co_await m_services.host.isNotificationsEnabled(appUserModelId);
    } catch (const std::exception &) {
        // A host that cannot answer is taken to allow them.
        co_return true;
    }
    const bool enabled = answer.value_or(true);
    if (!enabled && mounted(context))
        co_await promptNotificationSettings(context);
    co_return enabled;
}

QCoro::Task<void> NotificationHelper::promptNotificationSettings(ScreenContext *context)
{
    if (!mounted(context) || m_notificationPromptOpen || !m_services.dialog)
        co_return;
    m_notificationPromptOpen = true;
    bool agreed = false;
    try {
        agreed = co_await m_services.dialog->ask(*context);
    } catch (...) {
        m_notificationPromptOpen = false;
        throw;
    }
    m_notificationPromptOpen = false;
    if (agreed)
        openNotificationSettings();
}

void NotificationHelper::openNotificationSettings()
{
    m_services.openSettings();
}

QCoro::Task<void> NotificationHelper::cancelNotificationsIfReady()
{
    if (m_notificationsReady)
        co_await m_services.toasts.cancelAll();
}

void openDesktopNotificationSettings()
{
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    struct Page {
        const char *desktop;
        const char *program;
        const char *argument;
    };
    static const Page pages[] = {
        {"GNOME", "gnome-control-center", "notifications"},
        {"KDE", "systemsettings", "kcm_notifications"},
    };
    for (const Page &page : pages) {
        if (!desktops.contains(QLatin1String(page.desktop), Qt::CaseInsensitive))
            continue;
        const QString program = QStandardPaths::findExecutable(QLatin1String(page.program));
        if (!program.isEmpty())
            QProcess::startDetached(program, {QLatin1String(page.argument)});
        return;
    }
}

}  // namespace ostrel
