#pragma once

#include "core/clipboard/clipboard_writer.h"
#include "core/ports/entry_announcer.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace ostrel {

class ClipboardNotifier;
class HistoryNotifier;
class HostChannel;
class NotificationsDisabledDialog;
class ScreenContext;
class ToastNotifications;
class WindowControl;

inline const QString appUserModelId = QStringLiteral("com.corvane.ostrel");

// The text of an entry's toast: its files' names on lines of their own, else its one-line
// preview, else the summary of its image ("PNG 800x600 (1.2 MB)").
QCoro::Task<QString> notificationBodyText(ClipboardEntry entry, QString imagesDirectory);

// The toast of every new history entry, and what a click on it does: show the window and put
// the entry back on the clipboard. Also the check whether the system lets the program show
// toasts, with the offer to open the system's settings. Writes no log lines of its own.
//
// GUI thread only. Every service given here must outlive this object.
class NotificationHelper : public EntryAnnouncer {
public:
    using RootContext = std::function<ScreenContext *()>;

    struct Services {
        ToastNotifications &toasts;
        WindowControl &window;
        HostChannel &host;  // asks whether notifications are allowed
        const HistoryNotifier &history;
        const ClipboardNotifier &clipboard;
        WriteBackServices writeBack;
        RootContext root;
        // Scrolls the history list to the top; none until the list exists.
        std::function<void()> scrollToTop;
        // None until the interface has the dialog: the prompt then shows nothing.
        NotificationsDisabledDialog *dialog = nullptr;
        // Opens the desktop's notification settings; by default its settings application's
        // notifications page where one is installed.
        std::function<void()> openSettings;
    };

    explicit NotificationHelper(Services services);
    NotificationHelper(const NotificationHelper &) = delete;
    NotificationHelper &operator=(const NotificationHelper &) = delete;

    // Once per run: sets the toasts up, with clicks going to handleNotificationClick.
    QCoro::Task<void> initNotifications();

    bool notificationsReady() const override { return m_notificationsReady; }
    // Not awaited by the add operation: a failure is logged on "Init".
    void showEntryNotification(const ClipboardEntry &entry, bool withSound) override;
    QCoro::Task<void> showEntryNotificationTask(ClipboardEntry entry, bool withSound);

    QCoro::Task<void> handleNotificationClick(QString payload);

    // Whether the system lets the program show toasts; a host that cannot answer counts as
    // yes. A no, while the context is mounted, offers the settings.
    QCoro::Task<bool> checkNotificationPermission(ScreenContext *context);
    // At most one such dialog at a time.
    QCoro::Task<void> promptNotificationSettings(ScreenContext *context);
    void openNotificationSettings();

    // Closes every toast still shown, once the toasts are set up.
    QCoro::Task<void> cancelNotificationsIfReady();

    bool notificationPromptOpen() const { return m_notificationPromptOpen; }

private:
    Services m_services;
    bool m_notificationsReady = false;
    bool m_notificationPromptOpen = false;
    bool m_initialised = false;
};

// Opens the notifications page of the desktop's settings application when the desktop has
// one (GNOME, KDE Plasma); does nothing otherwise.
void openDesktopNotificationSettings();

}  // namespace ostrel
