#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "app/inspection/inspection_messages.h"

#include <QCoro/QCoroTask>

#include <memory>

class QLocalSocket;

namespace quarn {
class DebugService;
}

namespace ostrel {

// Carries the debugging-service facility over a local socket private to the user, so that an
// inspection tool outside the process can call the store's extensions and follow its events
// (the messages are in inspection_messages.h). While at least one client is connected the
// server is the facility's inspector and every posted event goes to every client; with none,
// it detaches, so that nothing is encoded or sent. A client that sends garbage gets an error
// reply and stays connected; one that leaves, even in the middle of a call, costs nothing; one
// that stops reading is dropped once `maxUnsentBytes` of output wait for it (logged).
// GUI thread only; the service must outlive the server.
class InspectionServer : public QObject {
    Q_OBJECT
public:
    explicit InspectionServer(quarn::DebugService &service, QObject *parent = nullptr,
                              qsizetype maxUnsentBytes = inspection::maxUnsentBytes);
    ~InspectionServer() override;
    InspectionServer(const InspectionServer &) = delete;
    InspectionServer &operator=(const InspectionServer &) = delete;

    // Listens at `socketPath`, readable and writable by the user only (0600). A socket that an
    // earlier run left behind (nobody answers on it) is removed first. Fails with a
    // std::runtime_error when another server answers there, something other than a socket has
    // the name, the socket cannot be made or its mode is not 0600.
    void listen(const QString &socketPath);
    QString socketPath() const { return m_socketPath; }
    qsizetype clientCount() const { return m_clients.size(); }

signals:
    // A client came or went.
    void clientCountChanged(qsizetype count);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket *socket);
    void onDisconnected(QLocalSocket *socket);
    void broadcast(const QString &kind, const QJsonObject &payload);
    // Writes to a client, and drops it (after the current call stack) when too much waits.
    void send(QLocalSocket *socket, const QByteArray &line);
    // Answers one line; the socket may be gone by the time the answer is ready.
    QCoro::Task<void> answer(QPointer<QLocalSocket> socket, QByteArray line);
    void close();

    quarn::DebugService &m_service;
    QLocalServer m_server;
    QString m_socketPath;  // set while listening; removed when the server closes
    QList<QLocalSocket *> m_clients;
    QHash<QLocalSocket *, QByteArray> m_pending;  // each client's unfinished line
    QSet<QLocalSocket *> m_skipping;  // clients in a line refused as too long, until its end
    QSet<QLocalSocket *> m_dropping;  // clients being dropped for not reading
    qsizetype m_maxUnsentBytes;
};

// The server of a run started with the inspection option: listening in the user's runtime
// folder, or none (logged) when that folder is not private or the socket cannot be made.
std::unique_ptr<InspectionServer> startInspectionServer(quarn::DebugService &service);

}  // namespace ostrel
