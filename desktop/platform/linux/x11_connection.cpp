#include "x11_connection.h"

#include "core/ports/host_channel.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstring>

namespace ostrel {

int X11Connection::defaultScreenNumber()
{
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);
    return screen;
}

X11Connection::X11Connection(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection), m_root(root)
{
}

X11Connection X11Connection::fromApplication()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        throw HostChannelError("X11 display is not available");

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    const int wanted = defaultScreenNumber();
    xcb_window_t root = XCB_WINDOW_NONE;
    if (screens.data)
        root = screens.data->root;
    for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
        if (i == wanted) {
            root = screens.data->root;
            break;
        }
    }
    if (root == XCB_WINDOW_NONE)
        throw HostChannelError("X11 display has no screen");
    return X11Connection(connection, root);
}

xcb_atom_t X11Connection::atom(const char *name)
{
    const QByteArray key(name);
    if (const auto found = m_atoms.constFind(key); found != m_atoms.constEnd())
        return *found;
    const auto cookie = xcb_intern_atom(m_connection, 0, std::strlen(name), name);
    const auto reply = xcbReply(xcb_intern_atom_reply, m_connection, cookie);
    if (!reply)
        throw HostChannelError("X11 atom " + key.toStdString() + " could not be interned");
    m_atoms.insert(key, reply->atom);
    return reply->atom;
}

std::vector<quint32> propertyItems32(xcb_connection_t *connection, xcb_window_t window,
                                     xcb_atom_t property, uint32_t maxItems)
{
    return propertyItems32(connection, xcb_get_property(connection, 0, window, property,
                                                        XCB_GET_PROPERTY_TYPE_ANY, 0, maxItems));
}

std::vector<quint32> propertyItems32(xcb_connection_t *connection,
                                     xcb_get_property_cookie_t cookie)
{
    const auto reply = xcbReply(xcb_get_property_reply, connection, cookie);
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<quint32>(data, data + count);
}

std::vector<quint32> X11Connection::items32(xcb_window_t window, xcb_atom_t property)
{
    // 1024 items are far beyond any property read here.
    return propertyItems32(m_connection, window, property, 1024);
}

std::optional<quint32> X11Connection::item32(xcb_window_t window, xcb_atom_t property)
{
    const std::vector<quint32> items = items32(window, property);
    if (items.empty())
        return std::nullopt;
    return items.front();
}

std::optional<QByteArray> X11Connection::bytes(xcb_window_t window, xcb_atom_t property)
{
    // 64 KiB: names and classes are short; a longer value is cut, not failed.
    const auto cookie =
        xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 16384);
    const auto reply = xcbReply(xcb_get_property_reply, m_connection, cookie);
    if (!reply || reply->format != 8)
        return std::nullopt;
    const auto *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    return QByteArray(data, xcb_get_property_value_length(reply.get()));
}

std::optional<xcb_window_t> X11Connection::parent(xcb_window_t window)
{
    const auto cookie = xcb_query_tree(m_connection, window);
    const auto reply = xcbReply(xcb_query_tree_reply, m_connection, cookie);
    if (!reply || reply->parent == XCB_WINDOW_NONE)
        return std::nullopt;
    return reply->parent;
}

bool X11Connection::hasWindowManager()
{
    return isWindowManagerCheck(item32(m_root, atom("_NET_SUPPORTING_WM_CHECK")));
}

bool X11Connection::isWindowManagerCheck(std::optional<quint32> checkWindow)
{
    return checkWindow && *checkWindow != XCB_WINDOW_NONE
           && item32(*checkWindow, atom("_NET_SUPPORTING_WM_CHECK")) == checkWindow;
}

bool X11Connection::hasCompositingManager()
{
    int screen = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem;
         xcb_screen_next(&it), ++screen) {
        if (it.data->root == m_root)
            break;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    const auto cookie = xcb_get_selection_owner(m_connection, atom(name.constData()));
    const auto reply = xcbReply(xcb_get_selection_owner_reply, m_connection, cookie);
    return reply && reply->owner != XCB_WINDOW_NONE;
}

bool X11Connection::rootAnnounces(xcb_atom_t property)
{
    const auto cookie = xcb_list_properties(m_connection, m_root);
    const auto reply = xcbReply(xcb_list_properties_reply, m_connection, cookie);
    if (!reply)
        return false;
    const xcb_atom_t *atoms = xcb_list_properties_atoms(reply.get());
    const int count = xcb_list_properties_atoms_length(reply.get());
    return std::find(atoms, atoms + count, property) != atoms + count;
}

void X11Connection::sync()
{
    const auto cookie = xcb_get_input_focus(m_connection);
    const auto reply = xcbReply(xcb_get_input_focus_reply, m_connection, cookie);
    if (!reply)
        throw HostChannelError("X11 connection failed");
}

}  // namespace ostrel
