#include "desktop/notifications/notification_helper.h"
#include "desktop/platform/linux/freedesktop_toasts.h"
#include "desktop/platform/linux/x11_user_time.h"
#include "tests/core/history_fixture.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/peer_process.h"
#include "tests/support/private_bus.h"
#include "core/ports/notifications_dialog.h"

#include <QCoro/QCoroSignal>

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

const QString notificationService = QStringLiteral("org.freedesktop.Notifications");
const QString notificationPath = QStringLiteral("/org/freedesktop/Notifications");

// A notification server that records what it is asked to show.
class RecordingNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Notice> notices;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};

public slots:
    QStringList GetCapabilities() { return capabilities; }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("recording");
    }
    uint Notify(const QString &appName, uint replacesId, const QString &icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int timeout)
    {
        notices << Notice{appName, replacesId, icon, summary, body, actions, hints, timeout};
        // As the specification has it: a replaced notification keeps its id.
        return replacesId != 0 ? replacesId : uint(notices.size()) + 100;
    }
    void CloseNotification(uint id)
    {
        closed << id;
        emit NotificationClosed(id, 3);
    }

signals:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString &actionKey);
    void ActivationToken(uint id, const QString &activationToken);
};

class Notifications : public HistoryFixture {
protected:
    // startWith goes before the first use of helper(), which loads the history.
    void SetUp() override { ASSERT_TRUE(bus.isReady()); }

    // The helper over toasts on the test's bus; made once the history is in place.
    NotificationHelper &helper(int timeoutMs = 60000)
    {
        if (!m_helper) {
            m_toasts = std::make_unique<FreedesktopToasts>(bus.connect(QStringLiteral("program")),
                                                           timeoutMs);
            m_helper = std::make_unique<NotificationHelper>(NotificationHelper::Services{
                *m_toasts, window, host, history(), container.read(clipboardProvider),
                writeBack(), [this] { return &root; }, [this] { ++scrolls; }, nullptr, {}});
        }
        return *m_helper;
    }
    FreedesktopToasts &toasts() { return *m_toasts; }

    void publishRecordingServer()
    {
        QDBusConnection serverBus = bus.connect(QStringLiteral("server"));
        ASSERT_TRUE(serverBus.registerObject(notificationPath, &server,
                                             QDBusConnection::ExportAllSlots
                                                 | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(serverBus.registerService(notificationService));
    }

    void startDunst()
    {
        dunst = std::make_unique<PeerProcess>(QStringLiteral("dunst"), QStringList{},
                                              bus.environment());
        QDBusConnection probe = bus.connect(QStringLiteral("probe"));
        ASSERT_TRUE(waitUntil([&] {
            return probe.interface()->isServiceRegistered(notificationService).value();
        }, 20000)) << "dunst did not take the notification service";
    }

    // dunstctl on the test's bus; its standard output.
    QByteArray dunstctl(const QStringList &arguments)
    {
        PeerProcess tool(QStringLiteral("dunstctl"), arguments, bus.environment());
        EXPECT_TRUE(waitUntil([&] { return !tool.isRunning(); })) << arguments.join(u' ').toStdString();
        return tool.process().readAllStandardOutput();
    }
    int displayed() { return dunstctl({QStringLiteral("count"), QStringLiteral("displayed")}).trimmed().toInt(); }
    QStringList historyBodies()
    {
        const QJsonObject root =
            QJsonDocument::fromJson(dunstctl({QStringLiteral("history")})).object();
        QStringList bodies;
        for (const QJsonValue &group : root.value(QStringLiteral("data")).toArray())
            for (const QJsonValue &n : group.toArray())
                bodies << n.toObject().value(QStringLiteral("body")).toObject().value(QStringLiteral("data")).toString();
        return bodies;
    }

    void show(const ClipboardEntry &entry, bool withSound = false)
    {
        runTask(helper().showEntryNotificationTask(entry, withSound));
    }

    PrivateBus bus;
    RecordingNotificationServer server;
    std::unique_ptr<PeerProcess> dunst;
    FakeWindowControl window;
    int scrolls = 0;

private:
    std::unique_ptr<FreedesktopToasts> m_toasts;
    std::unique_ptr<NotificationHelper> m_helper;
};

ClipboardEntry filesEntry(qint64 id, QStringList paths)
{
    ClipboardEntry entry{.id = id, .hash = id * 1000, .timestamp = QDateTime::currentDateTimeUtc()};
    for (const QString &path : paths)
        entry.files << ClipboardEntryFile{path, false};
    return entry;
}

TEST_F(Notifications, AToastCarriesTheBodyTheIdentityTheActionAndTheSoundOnlyWhenAsked)
{
    publishRecordingServer();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.Entry"));
    runTask(helper().initNotifications());
    QGuiApplication::setDesktopFileName(QString());
    ASSERT_TRUE(helper().notificationsReady());

    // An 800x600 PNG of 1.2 MB: the picture, padded after its end.
    const QString image = makeImageFile(QStringLiteral("shot.png"));
    {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(QDir(imagesDirectory()).filePath(image), "PNG"));
        QFile file(QDir(imagesDirectory()).filePath(image));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(1300000 - file.size(), '\0'));
    }
    ClipboardEntry imageEntry{.id = 9, .imageFile = image, .hash = 9,
                              .timestamp = QDateTime::currentDateTimeUtc()};

    const struct {
        const char *name;
        ClipboardEntry entry;
        bool withSound;
        QString body;
    } cases[] = {
        {"two files, names only, in order",
         filesEntry(7, {QStringLiteral("/home/u/b report.txt"), QStringLiteral("/tmp/a.png")}),
         false, QStringLiteral("b report.txt\na.png")},
        {"an image", imageEntry, true, QStringLiteral("PNG 800x600 (1.2 MB)")},
        {"white space only", textEntry(8, QStringLiteral(" \n\t ")), false, QString()},
        {"a text", textEntry(6, QStringLiteral("  first line\nsecond")), true,
         QStringLiteral("first line second")},
    };
    uint previous = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.notices.clear();
        show(c.entry, c.withSound);
        ASSERT_EQ(server.notices.size(), 1);
        const auto &n = server.notices[0];
        EXPECT_EQ(n.body, c.body);
        EXPECT_EQ(n.summary, QString()) << "no title";
        EXPECT_EQ(n.appName, QStringLiteral("Ostrel"));
        // Each toast takes the place of the one before, still shown.
        EXPECT_EQ(n.replacesId, previous);
        previous = 101;
        // No copy of the clipboard in the server's history.
        EXPECT_EQ(n.hints.value(QStringLiteral("transient")), QVariant(true));
        EXPECT_EQ(n.hints.value(QStringLiteral("desktop-entry")), QVariant(QStringLiteral("com.example.Entry")));
        EXPECT_TRUE(n.icon.endsWith(QStringLiteral("assets/img/app_icon-256.png"))) << n.icon.toStdString();
        EXPECT_TRUE(QFileInfo(n.icon).isAbsolute());
        EXPECT_EQ(n.actions.value(0), QStringLiteral("default"));
        EXPECT_EQ(n.timeout, 60000);
        EXPECT_EQ(n.hints.contains(QStringLiteral("sound-name")), c.withSound);
        EXPECT_EQ(n.hints.value(QStringLiteral("suppress-sound")).toBool(), !c.withSound);
    }
}

TEST_F(Notifications, AServerWithoutBodiesGetsTheProductNameAsSummary)
{
    server.capabilities = {QStringLiteral("actions")};
    publishRecordingServer();
    runTask(helper().initNotifications());
    show(textEntry(1, QStringLiteral("hello")));
    ASSERT_EQ(server.notices.size(), 1);
    EXPECT_EQ(server.notices[0].summary, QStringLiteral("Ostrel"));
    EXPECT_EQ(server.notices[0].body, QStringLiteral("hello"));
}

TEST_F(Notifications, TurningThemOffClosesOnlyTheToastsStillShown)
{
    publishRecordingServer();
    runTask(helper().cancelNotificationsIfReady());
    EXPECT_TRUE(server.closed.isEmpty()) << "nothing before the toasts are set up";
    runTask(helper().initNotifications());
    show(textEntry(1, QStringLiteral("one")));
    show(textEntry(2, QStringLiteral("two")));
    EXPECT_EQ(toasts().shownIds(), QList<uint>{101}) << "the second took the first one's place";
    // The user closed it; the next toast is a new one.
    emit server.NotificationClosed(101, 2);
    ASSERT_TRUE(waitUntil([&] { return toasts().shownIds().isEmpty(); }));
    show(textEntry(3, QStringLiteral("three")));
    ASSERT_EQ(server.notices.size(), 3);
    EXPECT_EQ(server.notices[2].replacesId, 0u);

    runTask(helper().cancelNotificationsIfReady());
    EXPECT_EQ(server.closed, (QList<uint>{103}));
    EXPECT_TRUE(toasts().shownIds().isEmpty());
}

TEST_F(Notifications, CopiesCloseTogetherLeaveOneToast)
{
    publishRecordingServer();
    runTask(helper().initNotifications());
    // Three copies before the server has answered the first.
    QCoro::Task<void> shows[] = {helper().showEntryNotificationTask(textEntry(1, QStringLiteral("one")), false),
                                 helper().showEntryNotificationTask(textEntry(2, QStringLiteral("two")), false),
                                 helper().showEntryNotificationTask(textEntry(3, QStringLiteral("three")), false)};
    for (QCoro::Task<void> &show : shows)
        runTask(std::move(show));
    ASSERT_EQ(server.notices.size(), 3);
    EXPECT_EQ(server.notices[0].replacesId, 0u);
    EXPECT_EQ(server.notices[1].replacesId, 101u);
    EXPECT_EQ(server.notices[2].replacesId, 101u);
    EXPECT_EQ(server.notices[2].body, QStringLiteral("three")) << "the newest shows last";
    EXPECT_EQ(toasts().shownIds(), QList<uint>{101});
}

TEST_F(Notifications, WithoutAServerTheProgramRunsWithoutToasts)
{
    runTask(helper().initNotifications());
    EXPECT_FALSE(helper().notificationsReady());
    helper().showEntryNotification(textEntry(1, QStringLiteral("x")), true);
    runTask(helper().cancelNotificationsIfReady());
    runEventsFor(200);
    EXPECT_TRUE(toasts().shownIds().isEmpty());
}

TEST_F(Notifications, AClickShowsTheWindowAndWritesTheEntryBackUnlessItIsCurrentOrGone)
{
    startWith({textEntry(1, QStringLiteral("current")), textEntry(2, QStringLiteral("older"))});
    publishRecordingServer();
    runTask(helper().initNotifications());
    const struct {
        const char *name;
        QString payload;
        std::optional<qint64> current;
        int writes;
    } cases[] = {
        {"an older entry", QStringLiteral("2"), 1, 1},
        {"the entry already on the clipboard", QStringLiteral("1"), 1, 0},
        {"a deleted entry", QStringLiteral("5"), 1, 0},
        {"not an id", QStringLiteral("two"), 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clipboard.clearWrites();
        container.read(clipboardProvider).set(ClipboardState{.historyId = c.current});
        const int shows = window.shows;
        const int scrolled = scrolls;
        runTask(helper().handleNotificationClick(c.payload));
        EXPECT_EQ(window.shows, shows + 1);
        EXPECT_EQ(scrolls, scrolled + 1);
        EXPECT_EQ(clipboard.writes().size(), c.writes);
    }
}

// A server of the specification's version 1.2 sends the click's activation token first: the
// click still reaches the program, once the toolkit holds its time; another toast's token, a
// token without a time and one for no toast of ours change nothing.
TEST_F(Notifications, AClickAfterItsActivationTokenStillArrives)
{
    startWith({});
    publishRecordingServer();
    helper();
    ASSERT_TRUE(runTask(toasts().initialize(ToastIdentity{QStringLiteral("Ostrel"), {}, {}, {}, {}})));
    Toast toast;
    toast.body = QStringLiteral("entry");
    toast.payload = QStringLiteral("7");
    runTask(toasts().show(toast));
    QStringList clicked;
    QObject::connect(&toasts(), &ToastNotifications::activated,
                     [&](const QString &payload) { clicked << payload; });
    const uint id = toasts().shownIds().value(0);
    const struct {
        const char *name;
        uint tokenFor;
        QString token;
    } cases[] = {
        {"an X11 startup id with its time", id, QStringLiteral("ostrel-42_TIME12345")},
        {"a token without a time", id, QStringLiteral("b0c2d0fa-wayland")},
        {"another program's toast", id + 50, QStringLiteral("other_TIME99")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        emit server.ActivationToken(c.tokenFor, c.token);
        emit server.ActionInvoked(id, QStringLiteral("default"));
        EXPECT_TRUE(waitUntil([&] { return clicked == QStringList{QStringLiteral("7")}; }));
    }
}

TEST(StartupIdTime, TheTimeAtTheEndOfAStartupId)
{
    const struct {
        QString id;
        std::optional<xcb_timestamp_t> time;
    } cases[] = {
        {QStringLiteral("dunst-1234-host-ostrel-1_TIME48213"), 48213},
        {QStringLiteral("_TIME4294967295"), 4294967295u},
        {QStringLiteral("x_TIME4294967296"), std::nullopt},  // more than the server's 32 bits
        {QStringLiteral("x_TIME0"), std::nullopt},           // "now", which no click has
        {QStringLiteral("x_TIME12a"), std::nullopt},
        {QStringLiteral("x_TIME"), std::nullopt},
        {QStringLiteral("b0c2d0fa-2c3e-4a7f"), std::nullopt},  // a Wayland token
        {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(startupIdTime(c.id), c.time);
    }
}

TEST_F(Notifications, WithDunstTheToastIsShownClickedAndClosed)
{
    startWith({textEntry(1, QStringLiteral("current")), textEntry(2, QStringLiteral("older entry"))});
    startDunst();
    runTask(helper().initNotifications());
    ASSERT_TRUE(helper().notificationsReady());

    // The default action writes the entry back and shows the window.
    show(history().state()[1]);
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }));
    dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    ASSERT_TRUE(waitUntil([&] { return window.shows == 1 && !clipboard.writes().isEmpty(); }));
    EXPECT_EQ(clipboard.writes().last().value(0).text, QStringLiteral("older entry"));

    // A deleted entry's toast only shows the window. (dunst leaves a clicked toast shown.)
    clipboard.clearWrites();
    dunstctl({QStringLiteral("close-all")});
    ASSERT_TRUE(waitUntil([&] { return displayed() == 0; }));
    show(textEntry(40, QStringLiteral("deleted since")));
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }));
    dunstctl({QStringLiteral("action"), QStringLiteral("0")});
    ASSERT_TRUE(waitUntil([&] { return window.shows == 2; }));
    runEventsFor(200);
    EXPECT_TRUE(clipboard.writes().isEmpty());

    // Toasts in a row take each other's place; turning notifications off closes the one still
    // shown. (dunst keeps the bodies of closed toasts in its history, transient or not: the
    // hint asks, the server decides.)
    dunstctl({QStringLiteral("close-all")});
    ASSERT_TRUE(waitUntil([&] { return displayed() == 0; }));
    show(filesEntry(41, {QStringLiteral("/a/one.txt"), QStringLiteral("/b/two.txt")}));
    show(textEntry(42, QStringLiteral("second toast")));
    show(textEntry(43, QStringLiteral("third toast")));
    ASSERT_TRUE(waitUntil([&] { return displayed() == 1; }));
    runEventsFor(300);
    EXPECT_EQ(displayed(), 1);
    runTask(helper().cancelNotificationsIfReady());
    EXPECT_TRUE(waitUntil([&] { return displayed() == 0; }));
    const QStringList bodies = historyBodies();
    EXPECT_TRUE(bodies.contains(QStringLiteral("third toast"))) << bodies.join(u'|').toStdString();
    EXPECT_FALSE(bodies.contains(QStringLiteral("second toast"))) << "replaced, never closed";
}

// A dialog that stays open until the test answers it.
class HeldDialog : public QObject, public NotificationsDisabledDialog {
    Q_OBJECT
public:
    QCoro::Task<bool> ask(ScreenContext &) override
    {
        ++asked;
        co_await qCoro(this, &HeldDialog::answered);
        co_return m_answer;
    }
    void answer(bool agreed)
    {
        m_answer = agreed;
        emit answered();
    }

    int asked = 0;

signals:
    void answered();

private:
    bool m_answer = false;
};

TEST_F(Notifications, APermissionCheckOffersTheSettingsOnceAtATime)
{
    HeldDialog dialog;
    int settingsOpened = 0;
    FreedesktopToasts unusedToasts(bus.connect(QStringLiteral("unused")));
    NotificationHelper checker(NotificationHelper::Services{
        unusedToasts,
        window, host, history(), container.read(clipboardProvider), writeBack(),
        [this] { return &root; }, {}, &dialog, [&] { ++settingsOpened; }});
    const QString method = QStringLiteral("isNotificationsEnabled");

    const struct {
        const char *name;
        QVariant answer;
        bool fails;
        bool mounted;
        bool result;
        int dialogs;
    } cases[] = {
        {"allowed", true, false, true, true, 0},
        {"no answer counts as allowed", QVariant(), false, true, true, 0},
        {"a host that fails counts as allowed", false, true, true, true, 0},
        {"refused while the screen is gone", false, false, false, false, 0},
        {"refused", false, false, true, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.answer(method, c.answer);
        host.clearFailures();
        if (c.fails)
            host.fail(method);
        root.mounted = c.mounted;
        dialog.asked = 0;
        std::optional<bool> result;
        auto check = [&]() -> QCoro::Task<void> {
            result = co_await checker.checkNotificationPermission(&root);
        };
        QCoro::Task<void> running = check();
        ASSERT_TRUE(waitUntil([&] { return result.has_value() || dialog.asked > 0; }));
        EXPECT_EQ(dialog.asked, c.dialogs);
        if (c.dialogs) {
            // A second check while the dialog is open shows no second one.
            std::optional<bool> second;
            auto again = [&]() -> QCoro::Task<void> {
                second = co_await checker.checkNotificationPermission(&root);
            };
            QCoro::Task<void> secondRunning = again();
            ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
            EXPECT_EQ(dialog.asked, 1);
            EXPECT_TRUE(checker.notificationPromptOpen());
            dialog.answer(true);
            ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
            EXPECT_FALSE(checker.notificationPromptOpen());
            EXPECT_EQ(settingsOpened, 1) << "the user agreed";
        }
        EXPECT_EQ(result, c.result);
    }
}

}  // namespace
}  // namespace ostrel::test

#include "notifications_test.moc"
