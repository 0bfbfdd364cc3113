#include "host_channel.h"

namespace ostrel {

namespace {

std::optional<bool> optionalBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toBool();
}

}  // namespace

QCoro::Task<void> HostChannel::showActivate()
{
    const QVariantMap none;
    co_await invokeMethod(QStringLiteral("showActivate"), none);
}

QCoro::Task<std::optional<qint64>> HostChannel::getDwmBounds()
{
    const QVariantMap none;
    const QVariant value = co_await invokeMethod(QStringLiteral("getDwmBounds"), none);
    if (value.isNull() || !value.isValid())
        co_return std::optional<qint64>{};
    co_return std::optional<qint64>{value.toLongLong()};
}

QCoro::Task<void> HostChannel::moveWindowNA(double x, double y, double scaleFactor)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("x"), x);
    arguments.insert(QStringLiteral("y"), y);
    arguments.insert(QStringLiteral("scaleFactor"), scaleFactor);
    co_await invokeMethod(QStringLiteral("moveWindowNA"), arguments);
}

QCoro::Task<void> HostChannel::copyImage(QString imagePath)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("imagePath"), imagePath);
    co_await invokeMethod(QStringLiteral("copyImage"), arguments);
}

QCoro::Task<std::optional<bool>> HostChannel::isDarkTaskbar()
{
    const QVariantMap none;
    const QVariant value = co_await invokeMethod(QStringLiteral("isDarkTaskbar"), none);
    co_return optionalBool(value);
}

QCoro::Task<std::optional<bool>> HostChannel::startEdgeMonitor(bool onRight, int threshold,
                                                               int dwellMs, int cooldownMs)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("onRight"), onRight);
    arguments.insert(QStringLiteral("threshold"), threshold);
    arguments.insert(QStringLiteral("dwellMs"), dwellMs);
    arguments.insert(QStringLiteral("cooldownMs"), cooldownMs);
    const QVariant value = co_await invokeMethod(QStringLiteral("startEdgeMonitor"), arguments);
    co_return optionalBool(value);
}

QCoro::Task<void> HostChannel::stopEdgeMonitor()
{
    const QVariantMap none;
    co_await invokeMethod(QStringLiteral("stopEdgeMonitor"), none);
}

QCoro::Task<void> HostChannel::simulatePaste()
{
    const QVariantMap none;
    co_await invokeMethod(QStringLiteral("simulatePaste"), none);
}

QCoro::Task<std::optional<bool>> HostChannel::isHighContrast()
{
    const QVariantMap none;
    const QVariant value = co_await invokeMethod(QStringLiteral("isHighContrast"), none);
    co_return optionalBool(value);
}

QCoro::Task<void> HostChannel::setDmwBorderColor(int rgb)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("color"), rgb);
    co_await invokeMethod(QStringLiteral("setDmwBorderColor"), arguments);
}

QCoro::Task<std::optional<bool>> HostChannel::isNotificationsEnabled(QString appUserModelId)
{
    QVariantMap arguments;
    arguments.insert(QStringLiteral("appUserModelId"), appUserModelId);
    const QVariant value = co_await invokeMethod(QStringLiteral("isNotificationsEnabled"), arguments);
    co_return optionalBool(value);
}

QCoro::Task<std::optional<QString>> HostChannel::getFrontAppName()
{
    const QVariantMap none;
    const QVariant value = co_await invokeMethod(QStringLiteral("getFrontAppName"), none);
    if (value.isNull() || !value.isValid())
        co_return std::optional<QString>{};
    co_return std::optional<QString>{value.toString()};
}

void HostChannel::deliverIncoming(const QString &method, const QVariantMap &arguments)
{
    if (m_incoming)
        m_incoming(method, arguments);
}

}  // namespace ostrel
