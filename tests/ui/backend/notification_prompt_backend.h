#pragma once

#include "core/state/container.h"
#include "core/storage/persistence_service.h"
#include "desktop/notifications/notification_helper.h"
#include "desktop/platform/toast_notifications.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/fake_host_channel.h"
#include "ui/controllers/qml_notifications_dialog.h"
#include "ui/controllers/root_context.h"

#include <QObject>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ostrel::test {

// The program's own NotificationHelper with the interface's notifications-disabled dialog over
// `root` (an AppRoot), for Qt Quick Tests: a host that says the system refuses notifications
// (or, with `enabled`, allows them), the history in memory, and a record of what the prompt
// led to. GUI thread only.
class NotificationPromptBackend : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)
    // What the host answers to "isNotificationsEnabled".
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    // The answers of the checks so far, in the order they ended.
    Q_PROPERTY(QVariantList answers READ answers NOTIFY changed)
    // How often the desktop's notification settings were opened.
    Q_PROPERTY(int settingsOpened READ settingsOpened NOTIFY changed)
    Q_PROPERTY(bool promptOpen READ promptOpen NOTIFY changed)

public:
    explicit NotificationPromptBackend(QObject *parent = nullptr);
    ~NotificationPromptBackend() override;

    QQuickItem *root() const { return m_root.root(); }
    void setRoot(QQuickItem *root);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QVariantList answers() const { return m_answers; }
    int settingsOpened() const { return m_settingsOpened; }
    bool promptOpen() const { return m_helper && m_helper->notificationPromptOpen(); }

    // Starts checkNotificationPermission, not awaited; its answer joins `answers`.
    Q_INVOKABLE void check();

signals:
    void rootChanged();
    void changed();

private:
    class NoToasts : public ToastNotifications {
    public:
        QCoro::Task<bool> initialize(ToastIdentity) override { co_return false; }
        QCoro::Task<void> show(Toast) override { co_return; }
        QCoro::Task<void> cancelAll() override { co_return; }
    };
    QCoro::Task<void> runCheck();

    QTemporaryDir m_folder;
    std::unique_ptr<PersistenceService> m_persistence;
    FakeClipboard m_clipboard;
    FakeHostChannel m_host;
    FakeWindowControl m_window;
    NoToasts m_toasts;
    RootScreenContext m_root;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<QmlNotificationsDisabledDialog> m_dialog;
    std::unique_ptr<NotificationHelper> m_helper;
    bool m_enabled = false;
    QVariantList m_answers;
    int m_settingsOpened = 0;
};

}  // namespace ostrel::test
