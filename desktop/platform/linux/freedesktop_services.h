#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QString>

#include <optional>

namespace ostrel {

// Reads a key of the "org.freedesktop.appearance" namespace through the desktop's settings
// portal ("color-scheme": 0 no preference, 1 dark, 2 light; "contrast": 0 normal, 1 high).
// None when no portal answers, the portal does not know the key, or the value is no number.
QCoro::Task<std::optional<uint>> readAppearanceSetting(QDBusConnection bus, QString key);

// Whether a notification service (org.freedesktop.Notifications) answers on the bus; a service
// that the bus starts on demand counts once it has answered.
QCoro::Task<bool> notificationServiceAnswers(QDBusConnection bus);

}  // namespace ostrel
