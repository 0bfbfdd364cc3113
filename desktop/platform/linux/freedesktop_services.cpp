#include "freedesktop_services.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace ostrel {

namespace {

// Both are asked on the way to showing something (the tray icon, the window, a dialog); a
// service that hangs must not hold that up for D-Bus's default 25 s. Long enough for a portal
// or a notification daemon that the bus starts on demand.
constexpr int callTimeoutMs = 3000;

// The portal's Read answers a variant that holds the value in another variant (an old
// portal, one level only); unwrap what there is.
QVariant unwrapVariants(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

QCoro::Task<std::optional<uint>> readAppearanceSetting(QDBusConnection bus, QString key)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    request << QStringLiteral("org.freedesktop.appearance") << key;
    const QDBusPendingCall call = bus.asyncCall(request, callTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::optional<uint>{};

    const QVariant value = unwrapVariants(reply.arguments().constFirst());
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    if (!isNumber)
        co_return std::optional<uint>{};
    co_return std::optional<uint>{number};
}

QCoro::Task<bool> notificationServiceAnswers(QDBusConnection bus)
{
    const QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"));
    const QDBusPendingCall call = bus.asyncCall(request, callTimeoutMs);
    const QDBusMessage reply = co_await call;
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace ostrel
