#include "desktop_test_peers.h"

#include "core/ports/host_channel.h"
#include "desktop/platform/linux/x11_connection.h"
#include "tests/support/coro_test.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

namespace ostrel::test {

QVariant invoke(HostChannel &channel, const QString &method, const QVariantMap &arguments)
{
    return runTask(channel.invokeMethod(method, arguments));
}

namespace {

bool isViewable(X11Connection &x11, quint64 window)
{
    const auto cookie = xcb_get_window_attributes(x11.handle(), window);
    const auto reply = xcbReply(xcb_get_window_attributes_reply, x11.handle(), cookie);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

bool showAndWait(QWindow &window)
{
    window.show();
    X11Connection x11 = X11Connection::fromApplication();
    return waitUntil([&] { return window.isExposed() && isViewable(x11, window.winId()); });
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void runEventsFor(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

ToolResult runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs))
        return {};
    const bool finished =
        waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

QByteArray xdotool(const QStringList &arguments)
{
    const ToolResult result = runTool(QStringLiteral("xdotool"), arguments);
    if (result.exitCode != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " failed";
    return result.output.trimmed();
}

PeerProcess::PeerProcess(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setProcessEnvironment(environment);
    m_process.start(program, arguments);
    m_process.waitForStarted(10000);
}

PeerProcess::~PeerProcess()
{
    stop();
}

std::optional<QByteArray> PeerProcess::readLine(int timeoutMs)
{
    const bool ready = waitUntil(
        [this] { return m_process.canReadLine() || m_process.state() != QProcess::Running; },
        timeoutMs);
    if (!ready || !m_process.canReadLine())
        return std::nullopt;
    return m_process.readLine().trimmed();
}

void PeerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, 3000)) {
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

WindowManager::WindowManager()
    : m_process(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")})
{
    X11Connection x11 = X11Connection::fromApplication();
    m_ready = waitUntil([&] { return x11.hasWindowManager(); }, 20000);
}

PeerWindow::PeerWindow() : m_process(QStringLiteral(OSTREL_PEER_WINDOW), {})
{
    const std::optional<QByteArray> line = m_process.readLine(20000);
    if (!line || !line->startsWith("window "))
        return;
    const quint64 window = line->mid(7).toULongLong();
    // Ready once it is viewable: a window manager may take a moment to map it.
    X11Connection x11 = X11Connection::fromApplication();
    const bool viewable = waitUntil([&] { return isViewable(x11, window); });
    if (viewable)
        m_window = window;
}

bool PeerWindow::waitForText(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const std::optional<QByteArray> line = m_process.readLine(deadline.remainingTime());
        if (!line)
            return false;
        if (line->startsWith("text ") &&
            QUrl::fromPercentEncoding(line->mid(5)) == text)
            return true;
    }
    return false;
}

bool PeerWindow::clear()
{
    m_process.write("clear\n");
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const std::optional<QByteArray> line = m_process.readLine(deadline.remainingTime());
        if (!line)
            return false;
        if (*line == "cleared")
            return true;
    }
    return false;
}

QString PeerWindow::executableName()
{
    return QStringLiteral(OSTREL_PEER_WINDOW).section(u'/', -1);
}

PrivateBus::PrivateBus()
{
    const QString config = m_folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                   .arg(m_folder.path())
                   .toUtf8());
    file.close();
    m_daemon = std::make_unique<PeerProcess>(
        QStringLiteral("dbus-daemon"),
        QStringList{QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--config-file=") + config});
    if (const std::optional<QByteArray> line = m_daemon->readLine())
        m_address = QString::fromUtf8(*line);
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
}

QDBusConnection PrivateBus::connect(const QString &name)
{
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

QProcessEnvironment PrivateBus::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

}  // namespace ostrel::test
