#include "peer_process.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace ostrel::test {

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

PeerProcess::PeerProcess(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment,
                         QProcess::ProcessChannelMode channels)
{
    m_process.setProcessChannelMode(channels);
    m_process.setProcessEnvironment(environment);
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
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

}  // namespace ostrel::test
