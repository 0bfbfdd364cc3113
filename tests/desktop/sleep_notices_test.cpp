#include "desktop/platform/linux/logind_sleep_notices.h"
#include "tests/support/private_bus.h"

#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Sends logind's PrepareForSleep from a connection of its own, as the login manager would.
void sendPrepareForSleep(QDBusConnection sender, bool start)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << start;
    ASSERT_TRUE(sender.send(signal));
}

// Runs the event loop until `count` notices arrived or a generous deadline passed.
void waitFor(const QStringList &notices, qsizetype count)
{
    QDeadlineTimer deadline(10000);
    while (notices.size() < count && !deadline.hasExpired())
        QEventLoop().processEvents(QEventLoop::AllEvents, 50);
}

TEST(LogindSleepNotices, PrepareForSleepBecomesSleepThenWokeUp)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isReady());
    LogindSleepNotices notices(bus.connect(QStringLiteral("program")));
    QStringList received;
    notices.registerHandler([&received](QString text) { received << text; });

    const QDBusConnection logind = bus.connect(QStringLiteral("logind"));
    sendPrepareForSleep(logind, true);
    sendPrepareForSleep(logind, false);
    waitFor(received, 2);
    EXPECT_EQ(received, (QStringList{QStringLiteral("sleep"), QStringLiteral("woke_up")}));
}

TEST(LogindSleepNotices, ASecondHandlerReplacesTheFirst)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isReady());
    LogindSleepNotices notices(bus.connect(QStringLiteral("program")));
    QStringList first;
    QStringList second;
    notices.registerHandler([&first](QString text) { first << text; });
    notices.registerHandler([&second](QString text) { second << text; });

    sendPrepareForSleep(bus.connect(QStringLiteral("logind")), false);
    waitFor(second, 1);
    EXPECT_EQ(second, QStringList{QStringLiteral("woke_up")});
    EXPECT_TRUE(first.isEmpty());
}

TEST(LogindSleepNotices, WithoutABusNothingFailsAndNothingArrives)
{
    // A bus address that nobody serves: the connection is not connected.
    const QDBusConnection absent = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/ostrel-test-bus"), QStringLiteral("absent"));
    ASSERT_FALSE(absent.isConnected());
    LogindSleepNotices notices(absent);
    QStringList received;
    EXPECT_NO_THROW(notices.registerHandler([&received](QString text) { received << text; }));
    QEventLoop().processEvents();
    EXPECT_TRUE(received.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("absent"));
}

}  // namespace
}  // namespace ostrel::test
