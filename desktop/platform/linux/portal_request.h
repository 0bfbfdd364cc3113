#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <stdexcept>

namespace ostrel {

// The desktop portal's name and object on the session bus, and the interfaces of the objects
// its requests and sessions are.
inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString portalRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
inline const QString portalSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A portal call that failed: an error reply, no reply in time, or no Response in time.
class PortalRequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The Response of one portal request: 0 granted, 1 cancelled by the user, 2 refused or failed.
struct PortalAnswer {
    uint response = 2;
    QVariantMap results;
};

// A handle token no other request or session of this process uses: the portal makes the
// request's and the session's object paths from it and the caller's bus name, so two users of
// one connection (the shortcuts and the remote desktop) must not pick the same one.
QString freshPortalToken(const QString &prefix = QStringLiteral("ostrel"));

// The object path the portal gives a request ("request") or a session ("session") made with
// this token by this connection.
QString portalObjectPath(const QDBusConnection &bus, const QString &kind, const QString &token);

// Calls a method of the portal whose answer comes as the Response of a request: the last
// argument is the options, to which a fresh handle_token is added. The Response is watched
// from before the call, at the path the portal will use (a portal may answer before its reply
// comes). Throws PortalRequestError on an error reply or when the reply (callTimeout) or the
// Response (answerTimeout) does not come in time.
QCoro::Task<PortalAnswer> portalRequest(QDBusConnection bus, QString interface, QString method,
                                        QVariantList arguments,
                                        std::chrono::milliseconds callTimeout,
                                        std::chrono::milliseconds answerTimeout);

// The error's words of an error reply.
QString portalErrorText(const QDBusMessage &reply);

// "cancelled" for response 1, "refused" otherwise.
QString portalResponseText(uint response);

// The session handle of CreateSession's answer: documented as an object path, sent by some
// portals as a text.
QString portalSessionHandleOf(const QVariant &value);

// Ends a portal session without waiting for the answer.
void closePortalSession(QDBusConnection &bus, const QString &session);

}  // namespace ostrel
