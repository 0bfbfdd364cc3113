#pragma once

#include <QDBusConnection>
#include <QVariant>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace ostrel {
class HostChannel;
}

namespace ostrel::test {

// One call through the channel, run to its end; errors are rethrown.
QVariant invoke(HostChannel &channel, const QString &method, const QVariantMap &arguments = {});

// Shows a window of this process and waits until the X server has mapped it.
bool showAndWait(QWindow &window);

// Runs the event loop until the condition holds or the time is up; true when it holds. The
// loop keeps running meanwhile, so this process can answer the X clipboard and D-Bus calls.
// The deadlines are generous: they cost time only when something is wrong, and a loaded
// machine running under the sanitizers can take seconds to start and map a window.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

// Keeps the event loop running for a while (for "nothing happens within" checks).
void runEventsFor(int ms);

struct ToolResult {
    int exitCode = -1;  // -1 when the tool could not start, crashed or timed out
    QByteArray output;  // standard output
};

// Runs a command-line tool to its end without blocking the event loop.
ToolResult runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);
// Runs xdotool and fails the current test when it does not succeed.
QByteArray xdotool(const QStringList &arguments);

// A child process that is ended (SIGTERM, then SIGKILL) when this object goes.
class PeerProcess {
public:
    PeerProcess(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~PeerProcess();
    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The next line of standard output, waiting for it at most timeoutMs.
    std::optional<QByteArray> readLine(int timeoutMs = 10000);
    void write(const QByteArray &data) { m_process.write(data); }
    void stop();

private:
    QProcess m_process;
};

// openbox on the test's X server, ready once it has announced itself on the root window.
class WindowManager {
public:
    WindowManager();
    bool isReady() const { return m_ready; }

private:
    PeerProcess m_process;
    bool m_ready = false;
};

// The peer application's window (its text field has the keyboard focus inside it).
class PeerWindow {
public:
    PeerWindow();
    bool isReady() const { return m_window != 0; }
    quint64 window() const { return m_window; }
    QString windowText() const { return QString::number(m_window); }
    // Waits until the field reports this text.
    bool waitForText(const QString &text, int timeoutMs = 10000);
    // Empties the field and waits until it reports so.
    bool clear();
    // The file name of its executable.
    static QString executableName();

private:
    PeerProcess m_process;
    quint64 m_window = 0;
};

// A session bus of the test's own, with no services that the bus could start on demand (the
// machine's bus would start an installed notification daemon for the first call).
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    bool isReady() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // A connection to it of the given name (one per name and bus).
    QDBusConnection connect(const QString &name);
    // The environment for a child that should use this bus as its session bus.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<PeerProcess> m_daemon;
    QString m_address;
    QStringList m_connections;
};

}  // namespace ostrel::test
