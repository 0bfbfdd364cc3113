#include "desktop/platform/end_requests.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace ostrel {

namespace {

// The write end of the pipe, for the handler; -1 while nobody watches.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    if (writeEnd >= 0) {
        // A full pipe already holds a request; nothing more to do then.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = saved;
}

QString nameOf(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    }
    return QStringLiteral("signal %1").arg(signal);
}

constexpr int watched[] = {SIGTERM, SIGINT, SIGHUP};

class PosixEndRequests final : public EndRequests {
    Q_OBJECT
public:
    PosixEndRequests()
    {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
            return;
        }
        writeEnd = m_pipe[1];
        m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : watched)
            ::sigaction(signal, &action, nullptr);
        watchSession();
    }

    ~PosixEndRequests() override
    {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int signal : watched)
            ::sigaction(signal, &action, nullptr);
        writeEnd = -1;
        for (int fd : m_pipe)
            if (fd >= 0)
                ::close(fd);
    }

private:
    void drain()
    {
        char bytes[16];
        ssize_t got;
        while ((got = ::read(m_pipe[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < got; ++i)
                emit endRequested(nameOf(bytes[i]));
        }
    }

    // The session ends: the login manager removes our session, or the session bus that the
    // session's programs share goes away (the bus library tells its own connection so with the
    // local "Disconnected" signal; where that cannot be followed, the connection is looked at
    // every 2 s).
    void watchSession()
    {
        const QByteArray session = qgetenv("XDG_SESSION_ID");
        if (!session.isEmpty()) {
            m_session = QString::fromLocal8Bit(session);
            QDBusConnection::systemBus().connect(
                QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("SessionRemoved"),
                this, SLOT(onSessionRemoved(QString, QDBusObjectPath)));
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()
            && bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                           QStringLiteral("org.freedesktop.DBus.Local"),
                           QStringLiteral("Disconnected"), this, SLOT(onBusDisconnected())))
            return;
        if (bus.isConnected()) {
            auto *poll = new QTimer(this);
            poll->setInterval(2000);
            connect(poll, &QTimer::timeout, this, [this, poll] {
                if (!QDBusConnection::sessionBus().isConnected()) {
                    poll->stop();
                    emit endRequested(QStringLiteral("session end"));
                }
            });
            poll->start();
        }
    }

private slots:
    void onBusDisconnected()
    {
        if (!m_busGone) {
            m_busGone = true;
            emit endRequested(QStringLiteral("session end"));
        }
    }
    void onSessionRemoved(const QString &id, const QDBusObjectPath &)
    {
        if (id == m_session)
            emit endRequested(QStringLiteral("session end"));
    }

private:
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    QString m_session;
    bool m_busGone = false;
};

}  // namespace

std::unique_ptr<EndRequests> watchEndRequests()
{
    return std::make_unique<PosixEndRequests>();
}

}  // namespace ostrel

#include "end_requests.moc"
