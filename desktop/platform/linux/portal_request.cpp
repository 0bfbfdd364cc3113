#include "desktop/platform/linux/portal_request.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QCoro/QCoroSignal>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QObject>

#include <atomic>
#include <optional>
#include <utility>

namespace ostrel {

namespace {

// The Response signal of one request, caught from before the call that makes it.
class PendingResponse : public QObject {
    Q_OBJECT
public:
    PendingResponse(QDBusConnection bus, QString path) : m_bus(std::move(bus)), m_path(std::move(path))
    {
        watch(true);
    }
    ~PendingResponse() override { watch(false); }
    // Moves the watch to the path the portal answered with, where it differs (an older portal).
    void follow(const QString &path)
    {
        if (path == m_path || path.isEmpty())
            return;
        watch(false);
        m_path = path;
        watch(true);
    }
    // Withdraws the request (a dialog the user left open), without waiting for the answer.
    void withdraw()
    {
        m_bus.call(QDBusMessage::createMethodCall(portalService, m_path, portalRequestInterface,
                                                  QStringLiteral("Close")),
                   QDBus::NoBlock);
    }
    std::optional<PortalAnswer> answer;

signals:
    void answered();

private slots:
    void onResponse(uint response, const QVariantMap &results)
    {
        if (answer)
            return;
        answer = PortalAnswer{response, results};
        emit answered();
    }

private:
    void watch(bool on)
    {
        const QString signal = QStringLiteral("Response");
        if (on)
            m_bus.connect(portalService, m_path, portalRequestInterface, signal, this,
                          SLOT(onResponse(uint, QVariantMap)));
        else
            m_bus.disconnect(portalService, m_path, portalRequestInterface, signal, this,
                             SLOT(onResponse(uint, QVariantMap)));
    }

    QDBusConnection m_bus;
    QString m_path;
};

}  // namespace

QString freshPortalToken(const QString &prefix)
{
    static std::atomic<quint64> next{0};
    return QStringLiteral("%1_%2").arg(prefix).arg(++next);
}

QString portalObjectPath(const QDBusConnection &bus, const QString &kind, const QString &token)
{
    // Our unique name without its colon, dots as underscores.
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/%1/%2/%3").arg(kind, sender, token);
}

QCoro::Task<PortalAnswer> portalRequest(QDBusConnection bus, QString interface, QString method,
                                        QVariantList arguments,
                                        std::chrono::milliseconds callTimeout,
                                        std::chrono::milliseconds answerTimeout)
{
    const QString token = freshPortalToken();
    PendingResponse pending(bus, portalObjectPath(bus, QStringLiteral("request"), token));
    QVariantMap options = arguments.isEmpty() ? QVariantMap{} : arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments << options;

    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, interface, method);
    call.setArguments(arguments);
    const QDBusPendingCall pendingCall = bus.asyncCall(call, int(callTimeout.count()));
    const QDBusMessage reply = co_await pendingCall;
    if (reply.type() == QDBusMessage::ErrorMessage)
        throw PortalRequestError(
            QStringLiteral("%1 failed: %2").arg(method, portalErrorText(reply)).toStdString());
    pending.follow(reply.arguments().value(0).value<QDBusObjectPath>().path());
    if (!pending.answer) {
        auto answered = qCoro(&pending, &PendingResponse::answered, answerTimeout);
        co_await std::move(answered);
    }
    if (!pending.answer) {
        pending.withdraw();
        throw PortalRequestError(QStringLiteral("%1 got no answer").arg(method).toStdString());
    }
    co_return *pending.answer;
}

QString portalErrorText(const QDBusMessage &reply)
{
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

QString portalResponseText(uint response)
{
    return response == 1 ? QStringLiteral("cancelled") : QStringLiteral("refused");
}

QString portalSessionHandleOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

void closePortalSession(QDBusConnection &bus, const QString &session)
{
    if (session.isEmpty() || !bus.isConnected())
        return;
    bus.call(QDBusMessage::createMethodCall(portalService, session, portalSessionInterface,
                                            QStringLiteral("Close")),
             QDBus::NoBlock);
}

}  // namespace ostrel

#include "portal_request.moc"
