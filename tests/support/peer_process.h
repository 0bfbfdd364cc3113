#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel::test {

// Runs the event loop until the condition holds or the time is up; true when it holds. The
// loop keeps running meanwhile, so this process can answer the X clipboard and D-Bus calls and
// QProcess can write to its children. The deadlines are generous: they cost time only when
// something is wrong, and a loaded machine running under the sanitizers can take seconds to
// start a peer.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

// Keeps the event loop running for a while (for "nothing happens within" checks).
void runEventsFor(int ms);

struct ToolResult {
    int exitCode = -1;  // -1 when the tool could not start, crashed or timed out
    QByteArray output;  // standard output
};

// Runs a command-line tool to its end without blocking the event loop.
ToolResult runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

// A child process of a test (a daemon, a peer application). It is ended (SIGTERM, then
// SIGKILL) when this object goes, and killed by the kernel if the test process dies first, so
// that no peer outlives a crashed test. GUI thread only.
class PeerProcess {
public:
    // Standard error goes to the test's own unless `channels` says otherwise (SeparateChannels
    // keeps it for a failure message).
    PeerProcess(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel);
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The next line of standard output without its line end, waiting for it at most timeoutMs;
    // none when the time is up or the process ended first.
    std::optional<QByteArray> readLine(int timeoutMs = 10000);
    void write(const QByteArray &data) { m_process.write(data); }
    // The process itself, for what the calls above do not cover (standard input's end, output).
    QProcess &process() { return m_process; }
    const QProcess &process() const { return m_process; }
    void stop();

private:
    QProcess m_process;
};

}  // namespace ostrel::test
