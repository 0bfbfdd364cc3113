// Requests to end on Windows: the end of the user's session and, when the program runs
// with a console, Ctrl+C, Ctrl+Break and the console being closed. The console handler runs on
// a thread of the system's; it only queues the request to the GUI thread.
//
// The session's end is taken at WM_QUERYENDSESSION, which the system sends to every top-level
// window and then waits for: once WM_ENDSESSION has been answered the process may be ended at
// any moment, too late for the orderly end to save the captures in flight.

#include "desktop/platform/end_requests.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <windows.h>

#include <atomic>

namespace ostrel {

namespace {

class Win32EndRequests;

// The one watching object, for the console handler; null while nobody watches.
std::atomic<Win32EndRequests *> watcher{nullptr};

class Win32EndRequests final : public EndRequests, public QAbstractNativeEventFilter {
public:
    Win32EndRequests()
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        watcher = this;
        SetConsoleCtrlHandler(&Win32EndRequests::onConsole, TRUE);
    }
    ~Win32EndRequests() override
    {
        SetConsoleCtrlHandler(&Win32EndRequests::onConsole, FALSE);
        watcher = nullptr;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        // Sent to each top-level window: one request per session end. The query is not
        // refused (Qt answers it); a cancelled log-off (WM_ENDSESSION with FALSE) still ends
        // the program, as its end has begun.
        if (msg->message == WM_QUERYENDSESSION && !m_sessionEndSeen) {
            m_sessionEndSeen = true;
            request(QStringLiteral("session end"));
        }
        return false;
    }

    void request(const QString &reason)
    {
        QMetaObject::invokeMethod(
            this, [this, reason] { emit endRequested(reason); }, Qt::QueuedConnection);
    }

private:
    static BOOL WINAPI onConsole(DWORD event)
    {
        Win32EndRequests *target = watcher;
        if (!target)
            return FALSE;
        switch (event) {
        case CTRL_C_EVENT:
            target->request(QStringLiteral("Ctrl+C"));
            return TRUE;
        case CTRL_BREAK_EVENT:
            target->request(QStringLiteral("Ctrl+Break"));
            return TRUE;
        case CTRL_CLOSE_EVENT:
            target->request(QStringLiteral("console closed"));
            return TRUE;
        default:
            return FALSE;
        }
    }

    bool m_sessionEndSeen = false;
};

}  // namespace

std::unique_ptr<EndRequests> watchEndRequests()
{
    return std::make_unique<Win32EndRequests>();
}

}  // namespace ostrel
