#include "x11_work_areas.h"

#include "desktop/platform/linux/x11_connection.h"

#include <QSet>
#include <QSocketNotifier>

#include <xcb/randr.h>

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {

constexpr uint32_t watchedOnWindows = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// The client list of a busy desktop holds hundreds of windows.
std::vector<quint32> items32(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    return propertyItems32(connection, window, property, 4096);
}

}  // namespace

QList<QRect> readMonitors(xcb_connection_t *connection, xcb_window_t root)
{
    QList<QRect> result;
    const xcb_query_extension_reply_t *randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (randr && randr->present) {
        const auto version = xcbReply(xcb_randr_query_version_reply, connection,
                                      xcb_randr_query_version(connection, 1, 5));
        if (version && (version->major_version > 1 || version->minor_version >= 5)) {
            const auto reply = xcbReply(xcb_randr_get_monitors_reply, connection,
                                        xcb_randr_get_monitors(connection, root, 1));
            if (reply) {
                for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                     xcb_randr_monitor_info_next(&it))
                    result.append(QRect(it.data->x, it.data->y, it.data->width, it.data->height));
            }
        }
    }
    if (result.isEmpty()) {
        const auto geometry = xcbReply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, root));
        if (geometry)
            result.append(QRect(0, 0, geometry->width, geometry->height));
    }
    return result;
}

std::unique_ptr<WorkAreas> createWorkAreas(QObject *parent)
{
    return std::make_unique<X11WorkAreas>(parent);
}

X11WorkAreas::X11WorkAreas(QObject *parent) : WorkAreas(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; screens.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_root = screens.data->root;
    m_clientList = atom("_NET_CLIENT_LIST");
    m_strutPartial = atom("_NET_WM_STRUT_PARTIAL");
    m_strut = atom("_NET_WM_STRUT");
    m_windowType = atom("_NET_WM_WINDOW_TYPE");
    m_dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");

    // This connection's own mask on the root (Qt's selection there stays as it is): the client
    // list only, not the windows' moves, which would wake the program on every drag.
    const uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(m_connection);

    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    connect(&m_settle, &QTimer::timeout, this, &X11WorkAreas::refresh);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(false); });

    refresh();
}

X11WorkAreas::~X11WorkAreas()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

xcb_atom_t X11WorkAreas::atom(const char *name) const
{
    const auto reply = xcbReply(xcb_intern_atom_reply, m_connection,
                                xcb_intern_atom(m_connection, 0, std::strlen(name), name));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void X11WorkAreas::readEvents(bool queuedOnly)
{
    if (!m_notifier->isEnabled())
        return;
    bool relevant = false;
    while (xcb_generic_event_t *event = queuedOnly ? xcb_poll_for_queued_event(m_connection)
                                                   : xcb_poll_for_event(m_connection)) {
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            relevant |= property->atom == m_clientList || property->atom == m_strutPartial ||
                        property->atom == m_strut;
            break;
        }
        case XCB_MAP_NOTIFY:
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            relevant = true;
            break;
        default:
            break;  // moves, errors for windows that went meanwhile
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) {
        m_notifier->setEnabled(false);  // the server is gone; the last answer stays
        return;
    }
    if (relevant)
        m_settle.start();
}

void X11WorkAreas::takeQueuedEventsSoon() const
{
    // Waiting for a reply, libxcb reads the events that came before it into its own queue,
    // where the socket no longer shows them.
    QMetaObject::invokeMethod(
        const_cast<X11WorkAreas *>(this), [this] { const_cast<X11WorkAreas *>(this)->readEvents(true); },
        Qt::QueuedConnection);
}

QSize X11WorkAreas::rootSize() const
{
    const auto geometry = xcbReply(xcb_get_geometry_reply, m_connection,
                                   xcb_get_geometry(m_connection, m_root));
    return geometry ? QSize(geometry->width, geometry->height) : QSize();
}

void X11WorkAreas::refresh()
{
    if (!m_connection)
        return;
    // Managed windows, and the root's own children for a session without a window manager
    // (or panels it leaves unmanaged). Without a window manager, a panel that starts later is
    // only seen at the next refresh that something else causes.
    QList<xcb_window_t> candidates;
    for (quint32 window : items32(m_connection, m_root, m_clientList))
        candidates.append(window);
    if (const auto tree = xcbReply(xcb_query_tree_reply, m_connection,
                                   xcb_query_tree(m_connection, m_root))) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            candidates.append(children[i]);
    }
    const QSize root = rootSize();
    QList<Strut> struts;
    QSet<xcb_window_t> seen;
    for (xcb_window_t window : candidates) {
        if (seen.contains(window))
            continue;
        seen.insert(window);
        const auto attributes = xcbReply(xcb_get_window_attributes_reply, m_connection,
                                         xcb_get_window_attributes(m_connection, window));
        if (!attributes || attributes->override_redirect)
            continue;  // gone already, or a menu or tooltip
        std::vector<quint32> items = items32(m_connection, window, m_strutPartial);
        if (items.empty())
            items = items32(m_connection, window, m_strut);
        const std::optional<Strut> strut = Strut::fromItems(items, root);
        const std::vector<quint32> types = items32(m_connection, window, m_windowType);
        const bool dock = std::find(types.begin(), types.end(), m_dockType) != types.end();
        if (!items.empty() || dock) {
            // A panel that has no strut yet may set one later, and one may hide and show again;
            // other windows are not watched, so that their own property changes (titles, user
            // times) never wake the program.
            xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &watchedOnWindows);
        }
        if (strut && attributes->map_state != XCB_MAP_STATE_UNMAPPED && !(*strut == Strut{}))
            struts.append(*strut);
    }
    xcb_flush(m_connection);
    takeQueuedEventsSoon();
    if (struts != m_struts) {
        m_struts = struts;
        emit changed();
    }
}

std::optional<QRect> X11WorkAreas::workArea(QPoint nativeOrigin) const
{
    if (!m_connection || xcb_connection_has_error(m_connection))
        return std::nullopt;
    takeQueuedEventsSoon();
    const QSize root = rootSize();
    for (const QRect &monitor : readMonitors(m_connection, m_root)) {
        if (monitor.topLeft() == nativeOrigin)
            return monitorWorkArea(monitor, root, m_struts);
    }
    return std::nullopt;
}

}  // namespace ostrel
