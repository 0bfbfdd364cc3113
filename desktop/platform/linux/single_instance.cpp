#include "desktop/platform/single_instance.h"

#include "core/support/logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace ostrel {

namespace {

const QString busName = QStringLiteral("com.corvane.Ostrel");
const QString objectPath = QStringLiteral("/com/corvane/Ostrel");

// Each request by its bus method and its line on the socket.
struct RequestName {
    InstanceRequest request;
    const char *method;
    QByteArray line;
};
const RequestName requestNames[] = {
    {InstanceRequest::Show, "Show", "show\n"},
    {InstanceRequest::ToggleWindow, "ToggleWindow", "toggle-window\n"},
    {InstanceRequest::PastePrevious, "PastePrevious", "paste-previous\n"},
    {InstanceRequest::PasteSequential, "PasteSequential", "paste-sequential\n"},
};

const RequestName &nameOf(InstanceRequest request)
{
    for (const RequestName &name : requestNames) {
        if (name.request == request)
            return name;
    }
    return requestNames[0];
}

// The longest line a peer may send.
constexpr qsizetype longestLine = 32;

const Logger &log()
{
    return Logger::named(QStringLiteral("Init"));
}

// The object that later starts call on the bus.
class RequestTarget : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.corvane.Ostrel")
public:
    explicit RequestTarget(SingleInstance &instance) : QObject(&instance), m_instance(instance) {}

public slots:
    Q_SCRIPTABLE void Show() { emit m_instance.requested(InstanceRequest::Show); }
    Q_SCRIPTABLE void ToggleWindow() { emit m_instance.requested(InstanceRequest::ToggleWindow); }
    Q_SCRIPTABLE void PastePrevious() { emit m_instance.requested(InstanceRequest::PastePrevious); }
    Q_SCRIPTABLE void PasteSequential()
    {
        emit m_instance.requested(InstanceRequest::PasteSequential);
    }

private:
    SingleInstance &m_instance;
};

class BusInstance final : public SingleInstance {
public:
    BusInstance(QDBusConnection bus, bool primary) : m_bus(std::move(bus)), m_primary(primary)
    {
        if (m_primary)
            m_bus.registerObject(objectPath, new RequestTarget(*this),
                                 QDBusConnection::ExportScriptableSlots);
    }
    ~BusInstance() override
    {
        if (m_primary) {
            m_bus.unregisterObject(objectPath);
            m_bus.interface()->unregisterService(busName);
        }
    }
    bool isPrimary() const override { return m_primary; }
    QString channel() const override { return QStringLiteral("session bus"); }

private:
    QDBusConnection m_bus;
    bool m_primary;
};

class SocketInstance final : public SingleInstance {
public:
    SocketInstance(std::unique_ptr<QLockFile> lock, const QString &socketPath)
        : m_lock(std::move(lock))
    {
        // Ours by the lock: a socket file still there belongs to a crashed instance.
        QLocalServer::removeServer(socketPath);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(socketPath))
            log().warning(QStringLiteral("Cannot listen on ") + socketPath + QStringLiteral(": ")
                          + m_server.errorString());
        QObject::connect(&m_server, &QLocalServer::newConnection, this, [this] { accept(); });
    }
    ~SocketInstance() override { m_server.close(); }
    bool isPrimary() const override { return true; }
    QString channel() const override { return QStringLiteral("local socket"); }

private:
    void accept()
    {
        while (QLocalSocket *peer = m_server.nextPendingConnection()) {
            peer->setParent(this);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                // One request line per peer; anything else is dropped with the peer.
                if (!peer->canReadLine() && peer->bytesAvailable() < longestLine)
                    return;
                const QByteArray line = peer->readLine(longestLine);
                peer->disconnectFromServer();
                for (const RequestName &name : requestNames) {
                    if (line == name.line) {
                        emit requested(name.request);
                        break;
                    }
                }
            });
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    }

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};

// Another instance was found; it has been asked to show its window.
class OtherInstance final : public SingleInstance {
public:
    explicit OtherInstance(QString channel) : m_channel(std::move(channel)) {}
    bool isPrimary() const override { return false; }
    QString channel() const override { return m_channel; }

private:
    QString m_channel;
};

std::unique_ptr<SingleInstance> claimBySocket(const QString &supportFolder,
                                              InstanceRequest request);

std::unique_ptr<SingleInstance> claimOnBus(QDBusConnection bus, const QString &supportFolder,
                                           InstanceRequest request)
{
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        log().warning(QStringLiteral("Cannot claim the bus name ") + busName + QStringLiteral(": ")
                      + reply.error().message());
        return claimBySocket(supportFolder, request);
    }
    if (reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return std::make_unique<BusInstance>(bus, true);
    const QDBusMessage call = QDBusMessage::createMethodCall(
        busName, objectPath, busName, QString::fromLatin1(nameOf(request).method));
    const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
    if (answer.type() == QDBusMessage::ErrorMessage)
        log().warning(QStringLiteral("The running instance did not answer: ")
                      + answer.errorMessage());
    return std::make_unique<OtherInstance>(QStringLiteral("session bus"));
}

std::unique_ptr<SingleInstance> claimBySocket(const QString &supportFolder,
                                              InstanceRequest request)
{
    QDir().mkpath(supportFolder);
    const QString socketPath = QDir(supportFolder).filePath(QStringLiteral("instance.socket"));
    auto lock = std::make_unique<QLockFile>(QDir(supportFolder).filePath(QStringLiteral("instance.lock")));
    // Only a live holder counts: QLockFile takes over a lock whose process is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return std::make_unique<SocketInstance>(std::move(lock), socketPath);
    if (lock->error() != QLockFile::LockFailedError) {
        log().warning(QStringLiteral("Cannot take the instance lock in ") + supportFolder);
        return std::make_unique<SocketInstance>(nullptr, socketPath);
    }
    // The holder may still be starting: it listens right after taking the lock.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(1000)) {
            socket.write(nameOf(request).line);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            break;
        }
        QThread::msleep(50);
    }
    return std::make_unique<OtherInstance>(QStringLiteral("local socket"));
}

}  // namespace

std::unique_ptr<SingleInstance> claimSingleInstance(const QString &supportFolder,
                                                    InstanceRequest request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface())
        return claimOnBus(bus, supportFolder, request);
    return claimBySocket(supportFolder, request);
}

}  // namespace ostrel

#include "single_instance.moc"
