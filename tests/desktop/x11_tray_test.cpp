#include "desktop/docking/tray_helper.h"
#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop/platform/tray_hosts.h"
#include "desktop/tray/qt_tray_facility.h"
#include "desktop/tray/tray_icon.h"
#include "desktop/window/qt_display_list.h"
#include "desktop/window/qt_window_manager.h"
#include "desktop_test_peers.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_host_channel.h"
#include "tests/support/log_capture.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

// The three tray icons as files beside a program, in a scratch folder.
class IconAssets {
public:
    IconAssets()
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("assets/img"));
        for (const QString &asset : {TrayIcon::whiteIcon, TrayIcon::blackIcon, TrayIcon::contrastIcon}) {
            QImage image(32, 32, QImage::Format_ARGB32);
            image.fill(asset == TrayIcon::whiteIcon ? Qt::white : Qt::black);
            m_saved = image.save(m_folder.filePath(asset), "ICO") && m_saved;
        }
    }
    bool isReady() const { return m_folder.isValid() && m_saved; }
    QString root() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    bool m_saved = true;
};

// The middle of the tray icon on the screen, once the tray shows it: Qt gives its place inside
// the tray only.
std::optional<QPoint> iconCentreOnScreen()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qstrcmp(widget->metaObject()->className(), "QSystemTrayIconSys") != 0 || !widget->isVisible())
            continue;
        X11Connection x11 = X11Connection::fromApplication();
        const auto id = static_cast<xcb_window_t>(widget->winId());
        const auto attributes = xcbReply(xcb_get_window_attributes_reply, x11.handle(),
                                         xcb_get_window_attributes(x11.handle(), id));
        const auto geometry = xcbReply(xcb_get_geometry_reply, x11.handle(),
                                       xcb_get_geometry(x11.handle(), id));
        const auto origin = xcbReply(xcb_translate_coordinates_reply, x11.handle(),
                                     xcb_translate_coordinates(x11.handle(), id, x11.root(), 0, 0));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry && origin)
            return QPoint(origin->dst_x + geometry->width / 2, origin->dst_y + geometry->height / 2);
    }
    return std::nullopt;
}

// Waits until the icon is shown and has stopped moving (the tray lays its icons out after
// embedding them).
std::optional<QPoint> settledIconCentre()
{
    std::optional<QPoint> last;
    int same = 0;
    waitUntil([&] {
        const std::optional<QPoint> now = iconCentreOnScreen();
        same = (now && now == last) ? same + 1 : 0;
        last = now;
        QThread::msleep(50);
        return same >= 4;
    });
    return same >= 4 ? last : std::nullopt;
}

// The tray icon's context menu, once it has one: the only menu of the test.
QMenu *trayMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget))
            return menu;
    }
    return nullptr;
}

struct TrayParts {
    explicit TrayParts(const QString &assetRoot) : facility(assetRoot) {}

    QtTrayFacility facility;
    FakeHostChannel host;
    int quits = 0;
    TrayIcon icon{facility, host, [this] { ++quits; }};
};

// Runs first, before any tray exists on the display.
TEST(X11TrayWithoutHost, InitTrayLogsTheFailureAndLeavesNoIcon)
{
    IconAssets assets;
    ASSERT_TRUE(assets.isReady());
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    LogCapture logs;
    TrayParts tray(assets.root());
    runTask(tray.icon.initTray());
    EXPECT_EQ(logs.lines(), QStringList{QStringLiteral("TrayHelper/WARNING: Failed to init tray")});
    EXPECT_FALSE(tray.facility.iconGeometry().isValid());
}

// The trays' own news, with no tray program: another client's window takes the tray selection
// and goes with its client; a name takes the StatusNotifierWatcher's place on the bus and
// leaves it. Each is told without any asking at intervals.
TEST(X11TrayHosts, ATrayThatComesOrGoesIsTold)
{
    const std::unique_ptr<TrayHostWatch> watch = createTrayHostWatch();
    int news = 0;
    QObject::connect(watch.get(), &TrayHostWatch::trayHostsChanged, [&] { ++news; });

    xcb_connection_t *tray = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(tray));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(tray)).data->root;
    const xcb_window_t window = xcb_generate_id(tray);
    xcb_create_window(tray, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(X11Connection::defaultScreenNumber());
    const auto atom = xcbReply(xcb_intern_atom_reply, tray,
                               xcb_intern_atom(tray, 0, uint16_t(name.size()), name.constData()));
    ASSERT_TRUE(atom);
    xcb_set_selection_owner(tray, window, atom->atom, XCB_CURRENT_TIME);
    xcb_flush(tray);
    EXPECT_TRUE(waitUntil([&] { return news >= 1; })) << "a tray that came was not told";
    const int beforeEnd = news;
    xcb_disconnect(tray);
    EXPECT_TRUE(waitUntil([&] { return news > beforeEnd; })) << "a tray that ended was not told";

    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    const int beforeWatcher = news;
    ASSERT_TRUE(bus.registerService(watcher));
    EXPECT_TRUE(waitUntil([&] { return news > beforeWatcher; })) << "a watcher that came was not told";
    const int beforeLeaving = news;
    bus.unregisterService(watcher);
    EXPECT_TRUE(waitUntil([&] { return news > beforeLeaving; })) << "a watcher that left was not told";
}

class X11Tray : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(manager.isReady());
        ASSERT_TRUE(peer.isReady());  // the window manager handles map requests by now
        ASSERT_TRUE(assets.isReady());
        ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }))
            << "trayer did not start";
        x11.setWindow(&window);
        window.setGeometry(300, 200, 400, 300);
    }

    WindowManager manager;
    PeerWindow peer;
    PeerProcess trayer{QStringLiteral("trayer"),
                       {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                        QStringLiteral("right"), QStringLiteral("--widthtype"),
                        QStringLiteral("request"), QStringLiteral("--height"), QStringLiteral("24"),
                        // Kept out of the work area, so that the docked window leaves it free.
                        QStringLiteral("--SetPartialStrut"), QStringLiteral("true"),
                        QStringLiteral("--SetDockType"), QStringLiteral("true")}};
    IconAssets assets;
    TrayParts tray{assets.root()};
    QWindow window;
    X11HostChannel x11;
    QtDisplayList displays;
    QtWindowManager windowManager{window};
    TrayHelper helper{windowManager, displays, x11,
                      DockingSettings{.windowOnRight = [] { return true; },
                                      .slideAnimation = [] { return false; },
                                      .keepOnTop = [] { return true; }}};
    TrayWatcher watcher{tray.icon, &helper};
};

TEST_F(X11Tray, IconAppearsWithItsTooltipAndAClickToggles)
{
    runTask(tray.icon.initTray());
    ASSERT_TRUE(waitUntil([&] { return tray.facility.iconGeometry().isValid(); }))
        << "the icon was not embedded";
    EXPECT_EQ(tray.facility.toolTip(), QStringLiteral("Ostrel"));

    const std::optional<QPoint> found = settledIconCentre();
    ASSERT_TRUE(found);
    const QPoint centre = *found;
    const auto click = [&] {
        // From elsewhere onto the icon, so that it sees the pointer arrive before the press.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("500")});
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
                 QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                 QStringLiteral("1")});
    };
    struct Presses : TrayListener {
        int count = 0;
        void onTrayIconMouseDown() override { ++count; }
    } presses;
    tray.facility.addListener(&presses);
    click();
    EXPECT_TRUE(waitUntil([&] { return window.isExposed(); }))
        << "presses " << presses.count << " a click did not show the window; icon at " << centre.x() << ", " << centre.y() << ": "
        << xdotool({QStringLiteral("getmouselocation")}).toStdString();
    click();
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }))
        << "a click did not hide the window; presses " << presses.count << ", window at "
        << window.frameGeometry().y() << ", " << window.frameGeometry().height() << " icon at "
        << centre.y() << " mouse "<< xdotool({QStringLiteral("getmouselocation")}).toStdString();
    tray.facility.removeListener(&presses);
}

TEST_F(X11Tray, InitTrayAgainReplacesTheIcon)
{
    tray.host.answer(QStringLiteral("isDarkTaskbar"), true);
    runTask(tray.icon.initTray());
    ASSERT_TRUE(waitUntil([&] { return tray.facility.iconGeometry().isValid(); }));
    tray.host.answer(QStringLiteral("isDarkTaskbar"), false);
    runTask(tray.icon.initTray());
    ASSERT_TRUE(waitUntil([&] { return tray.facility.iconGeometry().isValid(); }));
    EXPECT_EQ(tray.icon.currentMenu().size(), 2);
    EXPECT_EQ(tray.facility.toolTip(), QStringLiteral("Ostrel"));

    tray.icon.quitApp();
    EXPECT_EQ(tray.quits, 1);
    EXPECT_FALSE(tray.facility.iconGeometry().isValid()) << "the icon outlived Quit";
}

// Quit removes the icon with its menu: not from inside the menu's own handling of the key that
// chose it, which goes on using the menu afterwards (the program ended with a corrupted heap).
TEST_F(X11Tray, QuitFromTheMenuRemovesTheMenuOnlyAfterItHasHandledTheKey)
{
    runTask(tray.icon.initTray());
    ASSERT_TRUE(waitUntil([&] { return tray.facility.iconGeometry().isValid(); }));
    QPointer<QMenu> menu = trayMenu();
    ASSERT_TRUE(menu);
    QAction *quit = menu->findChild<QAction *>(trayEntryName(TrayEntry::close));
    ASSERT_TRUE(quit);
    menu->popup(QPoint(100, 100));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    menu->setActiveAction(quit);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(menu, &press);
    EXPECT_TRUE(menu) << "the menu was deleted while it handled its own key press";
    if (menu) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &release);
    }
    EXPECT_TRUE(waitUntil([&] { return tray.quits == 1; }));
    EXPECT_FALSE(menu) << "the menu outlived Quit";
    EXPECT_FALSE(tray.facility.iconGeometry().isValid()) << "the icon outlived Quit";
}

}  // namespace
}  // namespace ostrel::test
