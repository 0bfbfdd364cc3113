// Sleep and wake on Windows: the WM_POWERBROADCAST messages that the system sends to every
// top-level window, taken from Qt's event dispatcher. Suspend becomes "sleep"; the automatic
// resume (sent on every wake, with or without the user) becomes "woke_up". The user-caused
// resume that may follow it is not reported again.

#include "desktop/platform/sleep_notices_factory.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QTimer>

#include <windows.h>

namespace ostrel {

namespace {

class PowerNotices final : public SleepNotices, public QAbstractNativeEventFilter {
public:
    ~PowerNotices() override
    {
        if (m_installed && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void registerHandler(Handler handler) override
    {
        m_handler = std::move(handler);
        if (!m_installed && QCoreApplication::instance()) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG" || !m_handler)
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_POWERBROADCAST)
            return false;
        QString notice;
        if (msg->wParam == PBT_APMSUSPEND)
            notice = QStringLiteral("sleep");
        else if (msg->wParam == PBT_APMRESUMEAUTOMATIC)
            notice = QStringLiteral("woke_up");
        else
            return false;
        // The same message reaches each top-level window; one notice per event is enough.
        if (notice == m_lastNotice && m_lastTime == msg->time)
            return false;
        m_lastNotice = notice;
        m_lastTime = msg->time;
        Handler handler = m_handler;
        QTimer::singleShot(0, this, [handler, notice] { handler(notice); });
        return false;  // Qt's windows still see it
    }

private:
    Handler m_handler;
    bool m_installed = false;
    QString m_lastNotice;
    DWORD m_lastTime = 0;
};

}  // namespace

std::unique_ptr<SleepNotices> createSleepNotices()
{
    return std::make_unique<PowerNotices>();
}

}  // namespace ostrel
