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

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");

// The portal's Read answers a variant that holds the value in another variant (an old
// portal, one level only); unwrap what there is.
QVariant unwrapVariants(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

QCoro::Task<std::optional<QVariant>> readAppearanceValue(QDBusConnection bus, QString key,
                                                         int timeoutMs)
{
    if (!bus.isConnected())
        co_return std::optional<QVariant>{};
    QDBusMessage request = QDBusMessage::createMethodCall(portalService, portalPath,
                                                          settingsInterface, QStringLiteral("Read"));
    request << appearanceNamespace << key;
    const QDBusPendingCall call = bus.asyncCall(request, timeoutMs);
    const QDBusMessage reply = co_await call;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::optional<QVariant>{};
    co_return std::optional<QVariant>{unwrapVariants(reply.arguments().constFirst())};
}

QCoro::Task<std::optional<uint>> readAppearanceSetting(QDBusConnection bus, QString key)
{
    const std::optional<QVariant> value = co_await readAppearanceValue(bus, key, callTimeoutMs);
    if (!value)
        co_return std::optional<uint>{};
    bool isNumber = false;
    const uint number = value->toUInt(&isNumber);
    if (!isNumber)
        co_return std::optional<uint>{};
    co_return std::optional<uint>{number};
}

AppearanceChangeWatch::AppearanceChangeWatch(QDBusConnection bus,
                                             std::function<void(const QString &key)> onChange)
    : m_bus(std::move(bus)), m_onChange(std::move(onChange))
{
    if (m_bus.isConnected())
        m_listening = m_bus.connect(QString(), portalPath, settingsInterface,
                                    QStringLiteral("SettingChanged"), this,
                                    SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

AppearanceChangeWatch::~AppearanceChangeWatch()
{
    if (m_listening)
        m_bus.disconnect(QString(), portalPath, settingsInterface,
                         QStringLiteral("SettingChanged"), this,
                         SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

void AppearanceChangeWatch::onSettingChanged(const QString &nameSpace, const QString &key,
                                             const QDBusVariant &)
{
    if (nameSpace == appearanceNamespace && m_onChange)
        m_onChange(key);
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
