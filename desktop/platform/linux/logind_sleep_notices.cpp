#include "desktop/platform/linux/logind_sleep_notices.h"

#include "desktop/platform/sleep_notices_factory.h"

namespace ostrel {

LogindSleepNotices::LogindSleepNotices(QDBusConnection bus, QObject *parent)
    : SleepNotices(parent), m_bus(std::move(bus))
{
}

void LogindSleepNotices::registerHandler(Handler handler)
{
    m_handler = std::move(handler);
    if (m_subscribed || !m_bus.isConnected())
        return;
    // Any sender: the signal carries no secret, and the reaction (re-reading the clipboard) is
    // one the program makes at any time anyway.
    m_subscribed = m_bus.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                                 QStringLiteral("org.freedesktop.login1.Manager"),
                                 QStringLiteral("PrepareForSleep"), this,
                                 SLOT(onPrepareForSleep(bool)));
}

void LogindSleepNotices::onPrepareForSleep(bool start)
{
    if (m_handler)
        m_handler(start ? QStringLiteral("sleep") : QStringLiteral("woke_up"));
}

std::unique_ptr<SleepNotices> createSleepNotices()
{
    return std::make_unique<LogindSleepNotices>(QDBusConnection::systemBus());
}

}  // namespace ostrel
