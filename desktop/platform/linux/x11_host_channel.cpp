#include "x11_host_channel.h"

#include "desktop/platform/host_channel_methods.h"
#include "edge_monitor.h"
#include "freedesktop_services.h"
#include "x11_clipboard_access.h"
#include "x11_connection.h"
#include "x11_front_app.h"
#include "x11_paste_keystroke.h"
#include "wayland_toplevels.h"
#include "portal_remote_desktop.h"
#include "wayland_virtual_keyboard.h"
#include "desktop/platform/desktop_session.h"
#include "x11_user_time.h"
#include "desktop/platform/linux/desktop_entry_names.h"
#include "core/storage/support_folder.h"
#include "core/support/logging.h"
#include "i18n/locale_settings.h"

#include <QCoro/QCoroFuture>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>


namespace ostrel {

using namespace host_methods;

X11HostChannel::X11HostChannel(QObject *parent, QDBusConnection bus)
    : HostChannel(parent),
      m_bus(std::move(bus)),
      m_edgeMonitor(new EdgeMonitor(this)),
      m_userTime(new X11UserTime(this)),
      m_appNames(std::make_unique<DesktopEntryNames>())
{
    // The rest at the edge is the user's action that asks for the window: its end is the time
    // that the window's activation carries.
    connect(m_edgeMonitor, &EdgeMonitor::triggered, this, [this] {
        QWindow *window = nullptr;
        try {
            window = programWindow();
        } catch (const HostChannelError &) {
        }
        m_userTime->stampNow(window, [this] { deliverIncoming(QStringLiteral("edgeTrigger")); });
    });
    // Made at start and kept: programs take up a keyboard when it comes, not as its keys do.
    if (currentDesktopSession().wayland) {
        try {
            m_keyboard = std::make_shared<WaylandVirtualKeyboard>();
        } catch (const HostChannelError &) {
            // No virtual keyboard (GNOME, KDE Plasma): the desktop portal's remote-desktop
            // keyboard, asked for at the first paste that needs it.
            m_remoteDesktop = std::make_unique<PortalRemoteDesktop>(
                remoteDesktopTokenPath(supportFolderPath()), m_bus);
        }
        m_toplevels = WaylandToplevels::create();
    }
}

X11HostChannel::~X11HostChannel() = default;

void X11HostChannel::setClipboard(X11ClipboardAccess *clipboard)
{
    m_clipboard = clipboard;
}

QCoro::Task<QVariant> X11HostChannel::invokeMethod(QString method, QVariantMap arguments)
{
    if (method == u"isDarkTaskbar") {
        // Only the panel's own colours tell, where its tray announces them: most desktops draw
        // a dark top bar in their light mode too, so the application colour scheme says
        // nothing about it. Unknown otherwise (a tray without colours, a StatusNotifierItem
        // host), which asks for an icon that reads on both.
        const std::optional<bool> dark = trayPanelIsDark();
        co_return dark ? QVariant(*dark) : QVariant();
    }
    if (method == u"isHighContrast") {
        const std::optional<uint> contrast =
            co_await readAppearanceSetting(m_bus, QStringLiteral("contrast"));
        co_return QVariant(contrast == 1u);
    }
    if (method == u"isNotificationsEnabled") {
        // The permission that "appUserModelId" names exists only on Windows; here a service that
        // answers is all that showing notifications needs.
        const bool answers = co_await notificationServiceAnswers(m_bus);
        co_return QVariant(answers);
    }
    if (method == u"getFrontAppName") {
        // The window's facts from the X server (or the compositor's list) at once; the desktop
        // entries are read off this thread, once.
        const std::optional<QString> waylandApp = waylandFrontAppId();
        const std::optional<FrontAppFacts> app =
            waylandApp ? waylandAppFacts(*waylandApp) : findFrontApp(x11());
        if (!app)
            co_return QVariant();
        const QString name = co_await m_appNames->nameOf(*app, currentAppLocale().tag());
        co_return QVariant(name);
    }
    if (method == u"simulatePaste") {
        // Chosen before the wait for the hotkey's release: the window in front stays.
        const bool wayland = currentDesktopSession().wayland;
        const std::optional<WindowClass> front =
            wayland ? findFocusWindowClass(x11()) : findFrontWindowClass(x11());
        if (!front && wayland) {
            // No X11 window in front: a Wayland program, which XTest cannot reach.
            const std::optional<QString> appId = m_toplevels ? m_toplevels->activatedAppId()
                                                             : std::nullopt;
            const PasteKeys keys = appId ? pasteKeysForAppId(*appId) : PasteKeys::controlV;
            Logger::named(QStringLiteral("HotkeyHelper"))
                .fine(QStringLiteral("Paste keystroke through ") + waylandPasteRoute()
                      + QStringLiteral(": ")
                      + (keys == PasteKeys::controlShiftV ? QStringLiteral("Ctrl+Shift+V")
                                                          : QStringLiteral("Ctrl+V"))
                      + QStringLiteral(" (") + appId.value_or(QStringLiteral("unknown program"))
                      + QStringLiteral(")"));
            co_await sendPasteToWaylandProgram(keys);
            co_return QVariant();
        }
        const PasteKeys keys = front ? pasteKeysForWindowClass(front->instance, front->className)
                                     : PasteKeys::controlV;
        co_await sendPasteKeystroke(x11(), keys);
        co_return QVariant();
    }
    co_return invokeAtOnce(method, arguments);
}

QString X11HostChannel::waylandPasteRoute() const
{
    if (m_keyboard)
        return QStringLiteral("the compositor's virtual keyboard");
    if (m_remoteDesktop)
        return QStringLiteral("the desktop's remote-desktop portal");
    return QStringLiteral("nothing (to paste by hand)");
}

std::optional<QString> X11HostChannel::waylandFrontAppId()
{
    if (!m_toplevels || findFocusWindowClass(x11()))
        return std::nullopt;
    return m_toplevels->activatedAppId();
}

QCoro::Task<void> X11HostChannel::sendPasteToWaylandProgram(PasteKeys keys)
{
    if (m_remoteDesktop && !m_keyboard) {
        co_await m_remoteDesktop->sendPasteKeys(keys);
        co_return;
    }
    if (!m_keyboard)
        throw PasteByHandError("the Wayland compositor offers no virtual keyboard");
    // Off the GUI thread: the compositor's round trips wait on nothing of ours, but a busy
    // compositor would hold the interface.
    QFuture<QString> sent = QtConcurrent::run([keyboard = m_keyboard, keys]() -> QString {
        try {
            keyboard->sendPasteKeys(keys);
            return {};
        } catch (const std::exception &e) {
            return QString::fromStdString(e.what());
        }
    });
    const QString failure = co_await sent;
    if (!failure.isEmpty())
        throw PasteByHandError(failure.toStdString());
}

QVariant X11HostChannel::invokeAtOnce(const QString &method, const QVariantMap &arguments)
{
    if (method == u"showActivate")
        return showActivate();
    if (method == u"getDwmBounds")
        return getDwmBounds();
    if (method == u"moveWindowNA")
        return moveWindowNA(arguments);
    if (method == u"copyImage") {
        host_methods::copyImage(arguments);
        if (m_clipboard)
            m_clipboard->offerImageFile(arguments.value(QStringLiteral("imagePath")).toString());
        return {};
    }
    if (method == u"startEdgeMonitor")
        return host_methods::startEdgeMonitor(*m_edgeMonitor, arguments);
    if (method == u"stopEdgeMonitor") {
        m_edgeMonitor->stop();
        return {};
    }
    if (method == u"setDmwBorderColor")
        return {};  // X11 window managers draw their own borders
    throw HostChannelError("No implementation found for method " + method.toStdString());
}

QWindow *X11HostChannel::programWindow() const
{
    return host_methods::programWindow(m_window);
}

std::optional<bool> X11HostChannel::trayPanelIsDark()
{
    try {
        X11Connection &connection = x11();
        const QByteArray selection =
            "_NET_SYSTEM_TRAY_S" + QByteArray::number(X11Connection::defaultScreenNumber());
        const XcbReply<xcb_get_selection_owner_reply_t> owner =
            xcbReply(xcb_get_selection_owner_reply, connection.handle(),
                     xcb_get_selection_owner(connection.handle(), connection.atom(selection.constData())));
        if (!owner || owner->owner == XCB_WINDOW_NONE)
            return std::nullopt;
        // Red, green and blue of the colour the tray draws its icons in, 16 bits each, first.
        const std::vector<quint32> colors =
            connection.items32(owner->owner, connection.atom("_NET_SYSTEM_TRAY_COLORS"));
        if (colors.size() < 3)
            return std::nullopt;
        const double luminance =
            (0.2126 * colors[0] + 0.7152 * colors[1] + 0.0722 * colors[2]) / 65535.0;
        return luminance > 0.5;  // light icons: a dark panel
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

X11Connection &X11HostChannel::x11()
{
    if (!m_x11)
        m_x11 = std::make_unique<X11Connection>(X11Connection::fromApplication());
    return *m_x11;
}

QVariant X11HostChannel::showActivate()
{
    QWindow *window = programWindow();
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
    return {};
}

QVariant X11HostChannel::getDwmBounds()
{
    QWindow *window = programWindow();
    if (!window->handle())
        return qint64{0};  // no native window yet, so no frame
    // left, right, top, bottom, in the server's (physical) pixels.
    const std::vector<quint32> extents =
        x11().items32(static_cast<xcb_window_t>(window->winId()), x11().atom("_NET_FRAME_EXTENTS"));
    if (extents.size() < 4)
        return qint64{0};
    const auto byte = [](quint32 value) { return qint64{std::min<quint32>(value, 255)}; };
    return byte(extents[0]) | byte(extents[2]) << 8 | byte(extents[1]) << 16 |
           byte(extents[3]) << 24;
}

QVariant X11HostChannel::moveWindowNA(const QVariantMap &arguments)
{
    const QString method = QStringLiteral("moveWindowNA");
    const double x = realArgument(method, arguments, "x");
    const double y = realArgument(method, arguments, "y");
    // A configure request moves the window without touching the focus; the size stays.
    programWindow()->setFramePosition(QPoint(qRound(x), qRound(y)));
    return {};
}

}  // namespace ostrel
