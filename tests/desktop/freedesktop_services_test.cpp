#include "desktop/platform/linux/freedesktop_services.h"
#include "desktop/platform/linux/portal_appearance.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop_test_peers.h"

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QCoro/QCoroTask>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString notificationService = QStringLiteral("org.freedesktop.Notifications");

// The desktop's settings portal as a desktop publishes it, on a connection of its own.
class PortalSettings : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QVariantMap appearance;  // the "org.freedesktop.appearance" namespace
    bool wrapTwice = true;   // Read answers v(v(value)) as current portals do

public slots:
    QDBusVariant Read(const QString &nameSpace, const QString &key)
    {
        if (nameSpace != u"org.freedesktop.appearance" || !appearance.contains(key)) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        const QVariant value = appearance.value(key);
        return wrapTwice ? QDBusVariant(QVariant::fromValue(QDBusVariant(value)))
                         : QDBusVariant(value);
    }
};

class FreedesktopServices : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.isReady()); }

    void publishPortal()
    {
        ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                             &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(portalBus.registerService(portalService));
    }

    bool serviceRuns(const QString &name)
    {
        return channelBus.interface()->isServiceRegistered(name).value();
    }

    bool ask(const char *method)
    {
        const QVariant answer = invoke(channel, QLatin1String(method));
        EXPECT_EQ(answer.metaType(), QMetaType::fromType<bool>()) << method;
        return answer.toBool();
    }

    // The portal announcing a new value, as it does when the user changes the desktop's look.
    void announce(const QString &nameSpace, const QString &key, const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(portalBus.send(signal));
    }

    PrivateBus bus;
    PortalSettings portal;
    QDBusConnection portalBus = bus.connect(QStringLiteral("portal"));
    QDBusConnection channelBus = bus.connect(QStringLiteral("channel"));
    X11HostChannel channel{nullptr, channelBus};
};

TEST_F(FreedesktopServices, WithoutPortalNotHighContrast)
{
    EXPECT_FALSE(ask("isHighContrast"));
}

TEST_F(FreedesktopServices, AppearanceFollowsThePortalSettings)
{
    publishPortal();
    const struct {
        const char *name;
        QVariantMap appearance;
        bool wrapTwice;
        bool highContrast;
    } cases[] = {
        {"dark, high contrast", {{"color-scheme", 1u}, {"contrast", 1u}}, true, true},
        {"light", {{"color-scheme", 2u}, {"contrast", 0u}}, true, false},
        {"no preference", {{"color-scheme", 0u}, {"contrast", 0u}}, true, false},
        {"dark from an old portal", {{"color-scheme", 1u}, {"contrast", 1u}}, false, true},
        {"keys unknown to the portal", {}, true, false},
        {"values of another type", {{"color-scheme", "dark"}, {"contrast", "high"}}, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        portal.appearance = c.appearance;
        portal.wrapTwice = c.wrapTwice;
        EXPECT_EQ(ask("isHighContrast"), c.highContrast);
        // The application colour scheme says nothing of the panel, which many desktops draw
        // dark in their light mode too.
        EXPECT_FALSE(invoke(channel, QStringLiteral("isDarkTaskbar")).isValid());
    }
}

TEST_F(FreedesktopServices, DesktopLookFollowsThePortal)
{
    PortalAppearance appearance({}, channelBus);
    const auto prefersDark = [&] { return QCoro::waitFor(appearance.prefersDark()); };
    EXPECT_EQ(prefersDark(), std::nullopt) << "no portal yet";

    publishPortal();
    const struct {
        QVariant scheme;
        std::optional<bool> dark;
    } cases[] = {{1u, true}, {2u, false}, {0u, std::nullopt}, {"dark", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scheme.toString().toStdString());
        portal.appearance = {{QStringLiteral("color-scheme"), c.scheme}};
        EXPECT_EQ(prefersDark(), c.dark);
    }
}

TEST_F(FreedesktopServices, ColourSchemeChangesAreHeardUntilTheWatchStops)
{
    PortalAppearance appearance({}, channelBus);
    int changes = 0;
    appearance.watchColorScheme([&] { ++changes; });
    publishPortal();

    // Unrelated keys and namespaces first: only the scheme and the contrast count.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 1u);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1u);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(waitUntil([&] { return changes >= 1; }));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"), 1u);
    ASSERT_TRUE(waitUntil([&] { return changes >= 2; }));
    EXPECT_EQ(changes, 2);

    appearance.stopWatching();
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2u);
    // A round trip through the bus after the signal: had it still been heard, it would be by now.
    portal.appearance = {{QStringLiteral("color-scheme"), 2u}};
    EXPECT_EQ(QCoro::waitFor(appearance.prefersDark()), std::optional<bool>(false));
    EXPECT_EQ(changes, 2);
}

TEST_F(FreedesktopServices, AWatchWithoutABusNeverCalls)
{
    int changes = 0;
    AppearanceChangeWatch watch(QDBusConnection(QStringLiteral("not connected")),
                                [&](const QString &) { ++changes; });
    EXPECT_FALSE(watch.listening());
    EXPECT_EQ(changes, 0);
}

TEST_F(FreedesktopServices, NotificationsEnabledWhileANotificationServiceAnswers)
{
    const QVariantMap arguments{{QStringLiteral("appUserModelId"), QStringLiteral("com.corvane.ostrel")}};
    EXPECT_EQ(invoke(channel, QStringLiteral("isNotificationsEnabled"), arguments), QVariant(false));

    auto dunst = std::make_unique<PeerProcess>(QStringLiteral("dunst"), QStringList{},
                                               bus.environment());
    ASSERT_TRUE(waitUntil([&] { return serviceRuns(notificationService); }, 10000))
        << "dunst did not take the notification service";
    EXPECT_EQ(invoke(channel, QStringLiteral("isNotificationsEnabled"), arguments), QVariant(true));

    dunst.reset();
    ASSERT_TRUE(waitUntil([&] { return !serviceRuns(notificationService); }));
    EXPECT_EQ(invoke(channel, QStringLiteral("isNotificationsEnabled"), arguments), QVariant(false));
}

}  // namespace
}  // namespace ostrel::test

#include "freedesktop_services_test.moc"
