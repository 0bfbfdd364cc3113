#pragma once

#include "core/state/container.h"
#include "core/storage/persistence_service.h"
#include "tests/support/fake_clipboard.h"
#include "tests/support/fake_host_channel.h"
#include "ui/controllers/root_context.h"
#include "ui/controllers/settings_controller.h"

#include <QObject>
#include <QQuickItem>
#include <QStringList>
#include <QTemporaryDir>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace ostrel::test {

// The program's settings behind a settings controller for Qt Quick Tests: a settings store in
// a scratch folder, the history in memory, a fake clipboard and host, and desktop services that
// record their calls. Set `root` to the AppRoot that dialogs open over.
class SettingsTestBackend : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::SettingsController *settings READ settings CONSTANT)
    Q_PROPERTY(QQuickItem *root READ root WRITE setRoot NOTIFY rootChanged)
    // What the start-at-logon service answers.
    Q_PROPERTY(bool autostartWritable MEMBER m_autostartWritable NOTIFY callsChanged)
    // "setAutoStart true", "applyWindowTheme", "suspendHotkeys", … in call order.
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    explicit SettingsTestBackend(QObject *parent = nullptr);
    ~SettingsTestBackend() override;

    SettingsController *settings() const { return m_controller.get(); }
    QQuickItem *root() const { return m_root.root(); }
    void setRoot(QQuickItem *root);
    QStringList calls() const { return m_calls; }

    // A value in the settings store itself, by the setting's store key; null when absent or of
    // another type.
    Q_INVOKABLE QVariant storedBool(const QString &key) const;
    Q_INVOKABLE QVariant storedInt(const QString &key) const;
    // Switches the interface language (and builds its texts); "en" to go back.
    Q_INVOKABLE void switchLanguage(const QString &tag);
    Q_INVOKABLE bool languageReady(const QString &tag) const;
    // The process environment's value; empty when unset.
    Q_INVOKABLE QString environment(const QString &name) const;
    // What the hotkeys report when the system refuses some of them (setting names).
    Q_INVOKABLE void refuseHotkeys(const QStringList &settingNames)
    {
        m_controller->setInactiveHotkeys(settingNames);
    }

    // What the settings screen is told in a session that cannot follow the pointer.
    Q_INVOKABLE void setEdgeTriggerUnavailable(bool unavailable)
    {
        m_controller->setEdgeTriggerUnavailable(unavailable);
    }
    // What the hotkeys report where the desktop binds them (setting name -> its wording).
    Q_INVOKABLE void setHotkeyTriggers(const QVariantMap &triggers)
    {
        m_controller->setHotkeyTriggers(triggers);
    }

signals:
    void rootChanged();
    void callsChanged();

private:
    void record(const QString &call);

    QTemporaryDir m_folder;
    std::unique_ptr<PersistenceService> m_persistence;
    FakeClipboard m_clipboard;
    FakeHostChannel m_host;
    RootScreenContext m_root;
    QStringList m_calls;
    bool m_autostartWritable = true;
    std::unique_ptr<Container> m_container;
    std::unique_ptr<SettingsController> m_controller;
};

}  // namespace ostrel::test
