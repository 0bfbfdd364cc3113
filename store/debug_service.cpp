#include "store/debug_service.h"

namespace quarn {

ServiceExtensionReply ServiceExtensionReply::success(QString result)
{
    ServiceExtensionReply reply;
    reply.result = std::move(result);
    return reply;
}

ServiceExtensionReply ServiceExtensionReply::error(QString detail, int code)
{
    ServiceExtensionReply reply;
    reply.ok = false;
    reply.errorCode = code;
    reply.errorDetail = std::move(detail);
    return reply;
}

DebugService &DebugService::instance()
{
    static DebugService service;
    return service;
}

bool DebugService::registerExtension(const QString &method, Handler handler)
{
    if (m_extensions.contains(method))
        return false;
    m_extensions.insert(method, std::move(handler));
    return true;
}

bool DebugService::isExtensionRegistered(const QString &method) const
{
    return m_extensions.contains(method);
}

QStringList DebugService::extensions() const
{
    return m_extensions.keys();
}

void DebugService::postEvent(const QString &kind, const QJsonObject &payload)
{
    if (m_listener)
        m_listener(kind, payload);
}

void DebugService::attachInspector(EventListener listener)
{
    m_listener = std::move(listener);
}

void DebugService::detachInspector()
{
    m_listener = nullptr;
}

QCoro::Task<ServiceExtensionReply> DebugService::callExtension(QString method,
                                                               QMap<QString, QString> parameters)
{
    if (!m_listener)
        co_return ServiceExtensionReply::error(QStringLiteral("No inspector is attached."));
    const auto it = m_extensions.constFind(method);
    if (it == m_extensions.constEnd())
        co_return ServiceExtensionReply::error(QStringLiteral("Unknown method: ") + method);
    const Handler handler = *it;
    co_return co_await handler(method, parameters);
}

}  // namespace quarn
