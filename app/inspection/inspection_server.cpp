#include "app/inspection/inspection_server.h"

#include "app/inspection/inspection_messages.h"
#include "app/inspection/inspection_socket.h"
#include "core/state/async.h"
#include "core/support/logging.h"
#include "store/debug_service.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <stdexcept>

#include <sys/stat.h>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("Inspection"));
}

std::runtime_error failure(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// Whether a server answers at the path: a live socket must not be taken over.
bool isAnswering(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answering = probe.waitForConnected(1000);
    probe.abort();
    return answering;
}

// The call of a line, or the error reply that refuses it.
struct ParsedCall {
    QJsonValue id;
    QString method;
    QMap<QString, QString> parameters;
    std::optional<QJsonObject> refusal;
};

ParsedCall parseCall(const QByteArray &line)
{
    ParsedCall call;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        call.refusal = inspection::errorMessage(
            QJsonValue::Null, inspection::parseErrorCode,
            error.error != QJsonParseError::NoError
                ? QStringLiteral("Not JSON: ") + error.errorString()
                : QStringLiteral("Not a JSON object."));
        return call;
    }
    const QJsonObject message = document.object();
    call.id = message.value(QLatin1String("id"));
    if (call.id.isUndefined())
        call.id = QJsonValue::Null;
    const QJsonValue method = message.value(QLatin1String("method"));
    if (!method.isString()) {
        call.refusal = inspection::errorMessage(call.id, inspection::invalidRequestCode,
                                                QStringLiteral("The member \"method\" must be a text."));
        return call;
    }
    call.method = method.toString();
    const QJsonValue params = message.value(QLatin1String("params"));
    if (!params.isUndefined() && !params.isNull() && !params.isObject()) {
        call.refusal = inspection::errorMessage(call.id, inspection::invalidRequestCode,
                                                QStringLiteral("The member \"params\" must be an object."));
        return call;
    }
    const QJsonObject parameters = params.toObject();
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (!it.value().isString()) {
            call.refusal = inspection::errorMessage(
                call.id, inspection::invalidRequestCode,
                QStringLiteral("The parameter \"%1\" must be a text.").arg(it.key()));
            return call;
        }
        call.parameters.insert(it.key(), it.value().toString());
    }
    return call;
}

// The extension's reply as a message: its result text is the JSON object {"result": ...}.
QJsonObject replyMessage(const QJsonValue &id, const quarn::ServiceExtensionReply &reply)
{
    if (!reply.ok)
        return inspection::errorMessage(id, reply.errorCode, reply.errorDetail);
    const QJsonDocument result = QJsonDocument::fromJson(reply.result.toUtf8());
    if (result.isObject() && result.object().contains(QLatin1String("result")))
        return inspection::resultMessage(id, result.object().value(QLatin1String("result")));
    return inspection::resultMessage(id, reply.result);
}

}  // namespace

InspectionServer::InspectionServer(quarn::DebugService &service, QObject *parent,
                                   qsizetype maxUnsentBytes)
    : QObject(parent), m_service(service), m_maxUnsentBytes(maxUnsentBytes)
{
    connect(&m_server, &QLocalServer::newConnection, this, &InspectionServer::onNewConnection);
}

InspectionServer::~InspectionServer()
{
    close();
}

void InspectionServer::listen(const QString &socketPath)
{
    const QByteArray nativePath = QFile::encodeName(socketPath);
    struct stat info {};
    if (::lstat(nativePath.constData(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode))
            throw failure(QStringLiteral("Something other than a socket is at ") + socketPath);
        if (isAnswering(socketPath))
            throw failure(QStringLiteral("Another program is listening at ") + socketPath);
        // Left by a run that ended without closing it.
        if (!QLocalServer::removeServer(socketPath))
            throw failure(QStringLiteral("Cannot remove the stale socket at ") + socketPath);
    }
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(socketPath))
        throw failure(QStringLiteral("Cannot listen at %1: %2").arg(socketPath, m_server.errorString()));
    m_socketPath = socketPath;
    // The toolkit makes the socket in a private folder and gives it the user's bits only
    // (0700); the execute bit means nothing on a socket, and the file is the user's 0600.
    if (::lstat(nativePath.constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && (info.st_mode & 07077) == 0 && (info.st_mode & 0777) != 0600) {
        ::chmod(nativePath.constData(), 0600);
    }
    if (::lstat(nativePath.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)
        || (info.st_mode & 07777) != 0600) {
        const QString mode = QString::number(info.st_mode & 07777, 8);
        close();
        throw failure(QStringLiteral("The socket at %1 has the mode %2, not 600").arg(socketPath, mode));
    }
}

void InspectionServer::close()
{
    if (!m_clients.isEmpty())
        m_service.detachInspector();
    for (QLocalSocket *socket : std::as_const(m_clients)) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_clients.clear();
    m_pending.clear();
    m_skipping.clear();
    m_dropping.clear();
    m_server.close();
    if (!m_socketPath.isEmpty()) {
        // The server removes its socket as it closes; a file left over must not outlive us.
        QFile::remove(m_socketPath);
        m_socketPath.clear();
    }
}

void InspectionServer::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        m_clients.append(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { onDisconnected(socket); });
        if (m_clients.size() == 1) {
            m_service.attachInspector([this](const QString &kind, const QJsonObject &payload) {
                broadcast(kind, payload);
            });
        }
        emit clientCountChanged(m_clients.size());
    }
}

void InspectionServer::onReadyRead(QLocalSocket *socket)
{
    if (!m_clients.contains(socket))
        return;  // gone already
    QByteArray &pending = m_pending[socket];
    pending += socket->readAll();
    if (m_skipping.contains(socket)) {
        // The rest of a line that was refused as too long.
        const qsizetype end = pending.indexOf('\n');
        if (end < 0) {
            pending.clear();
            return;
        }
        pending.remove(0, end + 1);
        m_skipping.remove(socket);
    }
    qsizetype start = 0;
    for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
        const QByteArray line = pending.mid(start, end - start).trimmed();
        if (!line.isEmpty())
            detach(answer(QPointer<QLocalSocket>(socket), line), log(),
                   QStringLiteral("Failed to answer an inspection call: "));
        // The answer may have dropped the client already (its socket closed as it wrote).
        if (!m_pending.contains(socket))
            return;
    }
    pending.remove(0, start);
    if (pending.size() > inspection::maxLineBytes) {
        pending.clear();
        m_skipping.insert(socket);
        send(socket, inspection::toLine(inspection::errorMessage(
            QJsonValue::Null, inspection::lineTooLongCode,
            QStringLiteral("The line is longer than %1 bytes.").arg(inspection::maxLineBytes))));
    }
}

void InspectionServer::onDisconnected(QLocalSocket *socket)
{
    if (!m_clients.removeOne(socket))
        return;
    m_pending.remove(socket);
    m_skipping.remove(socket);
    m_dropping.remove(socket);
    socket->deleteLater();
    if (m_clients.isEmpty())
        m_service.detachInspector();
    emit clientCountChanged(m_clients.size());
}

void InspectionServer::broadcast(const QString &kind, const QJsonObject &payload)
{
    const QByteArray line = inspection::toLine(inspection::eventMessage(kind, payload));
    for (QLocalSocket *socket : std::as_const(m_clients))
        send(socket, line);
}

void InspectionServer::send(QLocalSocket *socket, const QByteArray &line)
{
    if (m_dropping.contains(socket))
        return;
    socket->write(line);
    if (socket->bytesToWrite() <= m_maxUnsentBytes)
        return;
    // Not at once: the caller may be walking the client list.
    log().warning(QStringLiteral("Dropped an inspection client that does not read (%1 bytes waiting)")
                      .arg(socket->bytesToWrite()));
    m_dropping.insert(socket);
    QMetaObject::invokeMethod(
        this,
        [this, socket = QPointer<QLocalSocket>(socket)] {
            if (!socket || !m_clients.contains(socket))
                return;
            socket->disconnect(this);
            socket->abort();
            onDisconnected(socket);
        },
        Qt::QueuedConnection);
}

QCoro::Task<void> InspectionServer::answer(QPointer<QLocalSocket> socket, QByteArray line)
{
    const ParsedCall call = parseCall(line);
    QJsonObject message;
    if (call.refusal) {
        message = *call.refusal;
    } else {
        auto reply = m_service.callExtension(call.method, call.parameters);
        message = replyMessage(call.id, co_await reply);
    }
    // The client may have left while the call ran.
    if (socket && socket->state() == QLocalSocket::ConnectedState && m_clients.contains(socket))
        send(socket, inspection::toLine(message));
}

std::unique_ptr<InspectionServer> startInspectionServer(quarn::DebugService &service)
{
    QString problem;
    const std::optional<QString> path = inspectionSocketPath(&problem);
    if (!path) {
        log().warning(QStringLiteral("Inspection is off: ") + problem);
        return nullptr;
    }
    auto server = std::make_unique<InspectionServer>(service);
    try {
        server->listen(*path);
    } catch (const std::exception &e) {
        log().warning(QStringLiteral("Inspection is off: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
    log().info(QStringLiteral("Inspection socket at ") + *path);
    return server;
}

}  // namespace ostrel
