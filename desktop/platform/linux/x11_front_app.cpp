#include "x11_front_app.h"

#include "x11_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

namespace ostrel {

namespace {

// A link to an executable that was replaced or removed since it started ends in this.
constexpr QStringView deletedSuffix = u" (deleted)";

// A _NET_WM_PID is a process id on the client's machine; it means nothing here when
// WM_CLIENT_MACHINE names another host.
bool isLocalClient(X11Connection &x11, xcb_window_t window)
{
    const std::optional<QByteArray> machine = x11.bytes(window, XCB_ATOM_WM_CLIENT_MACHINE);
    if (!machine || machine->isEmpty())
        return true;
    return QString::fromLocal8Bit(*machine) == QSysInfo::machineHostName();
}

// WM_CLASS holds the instance and the class name, each ending in a zero byte.
std::optional<WindowClass> wmClass(X11Connection &x11, xcb_window_t window)
{
    const std::optional<QByteArray> value = x11.bytes(window, XCB_ATOM_WM_CLASS);
    if (!value)
        return std::nullopt;
    const QList<QByteArray> parts = value->split('\0');
    return WindowClass{QString::fromLocal8Bit(parts.value(0)),
                       QString::fromLocal8Bit(parts.value(1))};
}

QString wmClassName(X11Connection &x11, xcb_window_t window)
{
    const std::optional<WindowClass> found = wmClass(x11, window);
    if (!found)
        return {};
    return found->className.isEmpty() ? found->instance : found->className;
}

// What the window tells of its program; nothing when it tells nothing (a frame or a child
// window).
std::optional<FrontAppFacts> factsOfWindow(X11Connection &x11, xcb_window_t window)
{
    FrontAppFacts facts;
    if (const auto pid = x11.item32(window, x11.atom("_NET_WM_PID"));
        pid && *pid > 0 && isLocalClient(x11, window))
        facts.executable = executableNameOfProcess(*pid);
    if (const std::optional<WindowClass> found = wmClass(x11, window)) {
        facts.wmInstance = found->instance;
        facts.wmClass = found->className;
    }
    if (facts.processName().isEmpty())
        return std::nullopt;
    if (const std::optional<QByteArray> id = x11.bytes(window, x11.atom("_GTK_APPLICATION_ID")))
        facts.applicationId = QString::fromUtf8(*id);
    return facts;
}

QString appNameOfWindow(X11Connection &x11, xcb_window_t window)
{
    if (const auto pid = x11.item32(window, x11.atom("_NET_WM_PID"));
        pid && *pid > 0 && isLocalClient(x11, window)) {
        const QString name = executableNameOfProcess(*pid);
        if (!name.isEmpty())
            return name;
    }
    return wmClassName(x11, window);
}

// The window that the window manager names active (while one runs) and the window with the
// input focus. Asked together: one round trip to the X server (two with a window manager,
// whose check window is asked next) where asking one after the other took two to four, and
// every capture asks.
struct FrontWindows {
    std::optional<xcb_window_t> active;
    std::optional<xcb_window_t> focus;
};

FrontWindows frontWindows(X11Connection &x11, bool focusOnly)
{
    xcb_connection_t *connection = x11.handle();
    // Interned first: an atom not yet known costs a round trip of its own.
    const xcb_atom_t check = x11.atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t activeAtom = x11.atom("_NET_ACTIVE_WINDOW");
    const auto askRoot = [&](xcb_atom_t property) {
        return xcb_get_property(connection, 0, x11.root(), property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                1024);
    };
    std::optional<xcb_get_property_cookie_t> checkCookie;
    std::optional<xcb_get_property_cookie_t> activeCookie;
    if (!focusOnly) {
        checkCookie = askRoot(check);
        activeCookie = askRoot(activeAtom);
    }
    const auto focusCookie = xcb_get_input_focus(connection);

    FrontWindows windows;
    if (!focusOnly) {
        const std::vector<quint32> manager = propertyItems32(connection, *checkCookie);
        const std::vector<quint32> active = propertyItems32(connection, *activeCookie);
        const bool managed = !manager.empty() && x11.isWindowManagerCheck(manager.front());
        if (managed && !active.empty() && active.front() != XCB_WINDOW_NONE)
            windows.active = active.front();
    }
    const auto reply = xcbReply(xcb_get_input_focus_reply, connection, focusCookie);
    if (reply && reply->focus != XCB_INPUT_FOCUS_NONE
        && reply->focus != XCB_INPUT_FOCUS_POINTER_ROOT && reply->focus != x11.root())
        windows.focus = reply->focus;
    return windows;
}

}  // namespace

QString executableNameOfProcess(qint64 pid)
{
    const QString process = QStringLiteral("/proc/%1/").arg(pid);
    QString target = QFileInfo(process + QStringLiteral("exe")).symLinkTarget();
    if (target.endsWith(deletedSuffix))
        target.chop(deletedSuffix.size());
    if (!target.isEmpty())
        return QFileInfo(target).fileName();
    QFile comm(process + QStringLiteral("comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(comm.readAll().trimmed());
}

namespace {

// The first answer of ask for the window in front or one of its ancestors.
template <typename Answer, typename Ask>
std::optional<Answer> askFrontWindows(X11Connection &x11, Ask ask, bool focusOnly = false)
{
    const FrontWindows windows = frontWindows(x11, focusOnly);
    for (const auto &start : {windows.active, windows.focus}) {
        // A client window sits a few levels below the root at most; the bound only guards
        // against a tree that changes under the walk.
        std::optional<xcb_window_t> window = start;
        for (int depth = 0; window && *window != x11.root() && depth < 32; ++depth) {
            if (std::optional<Answer> answer = ask(*window))
                return answer;
            window = x11.parent(*window);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> findFrontAppName(X11Connection &x11)
{
    return askFrontWindows<QString>(x11, [&x11](xcb_window_t window) -> std::optional<QString> {
        QString name = appNameOfWindow(x11, window);
        if (name.isEmpty())
            return std::nullopt;
        return name;
    });
}

std::optional<FrontAppFacts> findFrontApp(X11Connection &x11)
{
    return askFrontWindows<FrontAppFacts>(
        x11, [&x11](xcb_window_t window) { return factsOfWindow(x11, window); });
}

std::optional<WindowClass> findFrontWindowClass(X11Connection &x11)
{
    return askFrontWindows<WindowClass>(
        x11, [&x11](xcb_window_t window) { return wmClass(x11, window); });
}

std::optional<WindowClass> findFocusWindowClass(X11Connection &x11)
{
    return askFrontWindows<WindowClass>(
        x11, [&x11](xcb_window_t window) { return wmClass(x11, window); }, true);
}

}  // namespace ostrel
