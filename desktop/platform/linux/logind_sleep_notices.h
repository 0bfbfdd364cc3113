#pragma once

#include "desktop/sleep/sleep_notices.h"

#include <QDBusConnection>

namespace ostrel {

// The login manager's PrepareForSleep signal on the system bus: true becomes "sleep", false
// "woke_up". Without a connected bus nothing is registered and no notice ever comes.
class LogindSleepNotices : public SleepNotices {
    Q_OBJECT
public:
    // `bus` is the system bus in the program, a private one in tests.
    explicit LogindSleepNotices(QDBusConnection bus, QObject *parent = nullptr);

    void registerHandler(Handler handler) override;

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    QDBusConnection m_bus;
    Handler m_handler;
    bool m_subscribed = false;
};

}  // namespace ostrel
