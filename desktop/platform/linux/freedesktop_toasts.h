#pragma once

#include "desktop/platform/toast_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

#include <memory>
#include <optional>

class QWindow;

namespace ostrel {

// Toasts through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). Each toast has the default action, whose invocation is reported with the
// toast's payload; the sound hint is given only for a toast that is not silent, and a silent
// one asks the server to suppress its sound. A server without body text gets the product name
// as the summary, which it shows instead. A new toast replaces the program's previous one
// while that is still shown (replaces_id), so that copies in a row never pile up; every toast
// is transient, so that servers keep no copy of its body (copied content) in their history, and
// names the program's desktop entry. One Notify is on its way at a time: a toast sent before
// the server has answered the one before would not know that one's id, and both would stay.
//
// The ids the server returns are kept until the server reports the toast closed, so that
// cancelAll closes exactly the program's toasts that are still shown. A click is reported once
// the toolkit holds its time, so that the window it shows gets the focus from window managers
// that prevent focus stealing: the time of the activation token that the server sends before
// the click where it carries one (ActivationToken: on X11 a startup id ending in "_TIME<n>"),
// otherwise the X server's current time. GUI thread only.
class X11UserTime;

class FreedesktopToasts : public ToastNotifications {
    Q_OBJECT
public:
    // The short duration of a toast, in milliseconds.
    static constexpr int shortDurationMs = 7000;

    explicit FreedesktopToasts(QDBusConnection bus = QDBusConnection::sessionBus(),
                               int timeoutMs = shortDurationMs, QObject *parent = nullptr);
    ~FreedesktopToasts() override;

    QCoro::Task<bool> initialize(ToastIdentity identity) override;
    QCoro::Task<void> show(Toast toast) override;
    QCoro::Task<void> cancelAll() override;

    // The toasts the server still shows, by id.
    QList<uint> shownIds() const { return m_shown.values(); }

signals:
    // A Notify has been answered (or failed): the next toast may go.
    void notifySettled();

private slots:
    void onActivationToken(uint id, const QString &token);
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QCoro::Task<void> notify(Toast toast);

    QDBusConnection m_bus;
    int m_timeoutMs;
    std::optional<ToastIdentity> m_identity;
    bool m_serverShowsBody = true;
    QHash<uint, QString> m_payloads;  // every toast of the run: a few bytes each
    QSet<uint> m_shown;
    uint m_lastShown = 0;  // the program's newest toast, while the server shows it
    bool m_notifying = false;  // a Notify waits for the server's answer
    QHash<uint, QString> m_tokens;  // sent just before the toast's action
    X11UserTime *m_userTime;
    std::unique_ptr<QWindow> m_stampWindow;  // on X11, made at the first click: never shown
};

}  // namespace ostrel
