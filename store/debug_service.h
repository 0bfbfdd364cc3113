#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace quarn {

// The answer of a service extension: a result text, or an error with a code and a detail.
struct ServiceExtensionReply {
    // The code of every error reply of our extensions (a JSON-RPC server error).
    static constexpr int extensionErrorCode = -32000;

    bool ok = true;
    QString result;
    int errorCode = 0;
    QString errorDetail;

    static ServiceExtensionReply success(QString result);
    static ServiceExtensionReply error(QString detail, int code = extensionErrorCode);
};

// The in-process debugging-service facility: named service extensions that an inspector may
// call, and events that an inspector may receive. While no inspector is attached nothing is
// delivered: events are dropped and calls are refused. GUI thread only.
class DebugService {
public:
    using Handler = std::function<QCoro::Task<ServiceExtensionReply>(
        const QString &method, const QMap<QString, QString> &parameters)>;
    using EventListener = std::function<void(const QString &kind, const QJsonObject &payload)>;

    DebugService() = default;
    DebugService(const DebugService &) = delete;
    DebugService &operator=(const DebugService &) = delete;

    // The facility of the process, used by the engine of the process.
    static DebugService &instance();

    // Registers a handler under a method name; a name is registered once, a second
    // registration replaces nothing and returns false.
    bool registerExtension(const QString &method, Handler handler);
    bool isExtensionRegistered(const QString &method) const;
    QStringList extensions() const;

    // Hands the event to the attached inspector, if any.
    void postEvent(const QString &kind, const QJsonObject &payload);

    // The inspector's side: one inspector at a time.
    void attachInspector(EventListener listener);
    void detachInspector();
    bool isInspectorAttached() const { return bool(m_listener); }
    // Calls an extension as the inspector would; an error reply when none is attached or the
    // method is not registered.
    QCoro::Task<ServiceExtensionReply> callExtension(QString method,
                                                     QMap<QString, QString> parameters);

private:
    QMap<QString, Handler> m_extensions;
    EventListener m_listener;
};

}  // namespace quarn
