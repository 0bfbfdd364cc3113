#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QDBusVariant;

namespace ostrel {

// The value of a key of the settings portal's "org.freedesktop.appearance" namespace, with the
// variants it comes wrapped in taken off. None when no portal answers within timeoutMs or the
// portal does not know the key.
QCoro::Task<std::optional<QVariant>> readAppearanceValue(QDBusConnection bus, QString key,
                                                         int timeoutMs);

// Reads a key of the "org.freedesktop.appearance" namespace through the desktop's settings
// portal ("color-scheme": 0 no preference, 1 dark, 2 light; "contrast": 0 normal, 1 high).
// None when no portal answers, the portal does not know the key, or the value is no number.
QCoro::Task<std::optional<uint>> readAppearanceSetting(QDBusConnection bus, QString key);

// Hears the settings portal announce changes of the "org.freedesktop.appearance" namespace
// (its SettingChanged signal) and calls onChange with the key, until destroyed. Without a bus
// or a portal it never calls: a portal that starts later is heard all the same, as the match
// is on the signal, not on a running service.
class AppearanceChangeWatch : public QObject {
    Q_OBJECT
public:
    AppearanceChangeWatch(QDBusConnection bus, std::function<void(const QString &key)> onChange);
    ~AppearanceChangeWatch() override;

    // Whether the bus took the match; false without a bus.
    bool listening() const { return m_listening; }

private Q_SLOTS:
    void onSettingChanged(const QString &nameSpace, const QString &key,
                          const QDBusVariant &value);

private:
    QDBusConnection m_bus;
    std::function<void(const QString &)> m_onChange;
    bool m_listening = false;
};

// Whether a notification service (org.freedesktop.Notifications) answers on the bus; a service
// that the bus starts on demand counts once it has answered.
QCoro::Task<bool> notificationServiceAnswers(QDBusConnection bus);

}  // namespace ostrel
