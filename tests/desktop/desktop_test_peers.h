#pragma once

#include "tests/support/peer_process.h"
#include "tests/support/private_bus.h"

#include <QRect>
#include <QVariant>
#include <QString>
#include <QStringList>

class QWindow;

namespace ostrel {
class HostChannel;
}

namespace ostrel::test {

// One call through the channel, run to its end; errors are rethrown.
QVariant invoke(HostChannel &channel, const QString &method, const QVariantMap &arguments = {});

// Shows a window of this process and waits until the X server has mapped it.
bool showAndWait(QWindow &window);

// The window's place on the screen as the X server has it, in the server's pixels; empty when
// the window is gone.
QRect serverGeometry(const QWindow &window);

// Runs xdotool and fails the current test when it does not succeed.
QByteArray xdotool(const QStringList &arguments);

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

}  // namespace ostrel::test
