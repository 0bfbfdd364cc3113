#include "desktop_test_peers.h"

#include "core/ports/host_channel.h"
#include "desktop/platform/linux/x11_connection.h"
#include "tests/support/coro_test.h"

#include <QDeadlineTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

namespace ostrel::test {

QVariant invoke(HostChannel &channel, const QString &method, const QVariantMap &arguments)
{
    return runTask(channel.invokeMethod(method, arguments));
}

namespace {

bool isViewable(X11Connection &x11, quint64 window)
{
    const auto cookie = xcb_get_window_attributes(x11.handle(), window);
    const auto reply = xcbReply(xcb_get_window_attributes_reply, x11.handle(), cookie);
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

bool showAndWait(QWindow &window)
{
    window.show();
    X11Connection x11 = X11Connection::fromApplication();
    return waitUntil([&] { return window.isExposed() && isViewable(x11, window.winId()); });
}

QRect serverGeometry(const QWindow &window)
{
    X11Connection x11 = X11Connection::fromApplication();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto geometry = xcbReply(xcb_get_geometry_reply, x11.handle(),
                                   xcb_get_geometry(x11.handle(), id));
    const auto origin = xcbReply(xcb_translate_coordinates_reply, x11.handle(),
                                 xcb_translate_coordinates(x11.handle(), id, x11.root(), 0, 0));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

QByteArray xdotool(const QStringList &arguments)
{
    const ToolResult result = runTool(QStringLiteral("xdotool"), arguments);
    if (result.exitCode != 0)
        ADD_FAILURE() << "xdotool " << arguments.join(u' ').toStdString() << " failed";
    return result.output.trimmed();
}

WindowManager::WindowManager()
    : m_process(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")})
{
    X11Connection x11 = X11Connection::fromApplication();
    m_ready = waitUntil([&] { return x11.hasWindowManager(); }, 20000);
}

PeerWindow::PeerWindow() : m_process(QStringLiteral(OSTREL_PEER_WINDOW), {})
{
    const std::optional<QByteArray> line = m_process.readLine(20000);
    if (!line || !line->startsWith("window "))
        return;
    const quint64 window = line->mid(7).toULongLong();
    // Ready once it is viewable: a window manager may take a moment to map it.
    X11Connection x11 = X11Connection::fromApplication();
    const bool viewable = waitUntil([&] { return isViewable(x11, window); });
    if (viewable)
        m_window = window;
}

bool PeerWindow::waitForText(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const std::optional<QByteArray> line = m_process.readLine(deadline.remainingTime());
        if (!line)
            return false;
        if (line->startsWith("text ") &&
            QUrl::fromPercentEncoding(line->mid(5)) == text)
            return true;
    }
    return false;
}

bool PeerWindow::clear()
{
    m_process.write("clear\n");
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        const std::optional<QByteArray> line = m_process.readLine(deadline.remainingTime());
        if (!line)
            return false;
        if (*line == "cleared")
            return true;
    }
    return false;
}

QString PeerWindow::executableName()
{
    return QStringLiteral(OSTREL_PEER_WINDOW).section(u'/', -1);
}

}  // namespace ostrel::test
