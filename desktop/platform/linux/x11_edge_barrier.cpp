#include "x11_edge_barrier.h"

#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_work_areas.h"

#include <QSocketNotifier>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ostrel {

namespace {

double fromFixed3232(xcb_input_fp3232_t value)
{
    return double(value.integral) + double(value.frac) / 4294967296.0;
}

}  // namespace

X11EdgeBarrier::X11EdgeBarrier(QObject *parent) : QObject(parent)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    const auto fail = [this](const char *why) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        throw std::runtime_error(why);
    };
    if (xcb_connection_has_error(m_connection))
        fail("no X display");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; screens.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        fail("the X display has no screen");
    m_root = screens.data->root;

    const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    const auto fixesVersion = fixes && fixes->present
        ? xcbReply(xcb_xfixes_query_version_reply, m_connection, xcb_xfixes_query_version(m_connection, 5, 0))
        : XcbReply<xcb_xfixes_query_version_reply_t>(nullptr, &std::free);
    if (!fixesVersion || fixesVersion->major_version < 5)
        fail("the X server has no pointer barriers (XFixes 5)");
    const xcb_query_extension_reply_t *input = xcb_get_extension_data(m_connection, &xcb_input_id);
    const auto inputVersion = input && input->present
        ? xcbReply(xcb_input_xi_query_version_reply, m_connection,
                   xcb_input_xi_query_version(m_connection, 2, 3))
        : XcbReply<xcb_input_xi_query_version_reply_t>(nullptr, &std::free);
    if (!inputVersion || inputVersion->major_version < 2 ||
        (inputVersion->major_version == 2 && inputVersion->minor_version < 3))
        fail("the X server reports no barrier events (XInput 2.3)");
    m_inputOpcode = input->major_opcode;

    const auto xtestCookie = xcb_intern_atom(m_connection, 1, 12, "XTEST Device");
    if (const auto atom = xcbReply(xcb_intern_atom_reply, m_connection, xtestCookie))
        m_xtestAtom = atom->atom;
    selectEvents();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(false); });
}

X11EdgeBarrier::~X11EdgeBarrier()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);  // the server removes the barrier with its client
}

namespace {

struct DeviceMask {
    xcb_input_event_mask_t head;
    uint32_t bits;
};

bool hasAbsoluteAxis(const xcb_input_xi_device_info_t *device)
{
    for (auto classes = xcb_input_xi_device_info_classes_iterator(device); classes.rem;
         xcb_input_device_class_next(&classes)) {
        if (classes.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR)
            continue;
        const auto *valuator = reinterpret_cast<const xcb_input_valuator_class_t *>(classes.data);
        if (valuator->number < 2 && valuator->mode == XCB_INPUT_VALUATOR_MODE_ABSOLUTE)
            return true;
    }
    return false;
}

}  // namespace

bool X11EdgeBarrier::isXTestDevice(xcb_input_device_id_t device)
{
    if (m_xtestAtom == XCB_ATOM_NONE)
        return false;
    const auto cookie =
        xcb_input_xi_get_property(m_connection, device, 0, m_xtestAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
    const auto reply = xcbReply(xcb_input_xi_get_property_reply, m_connection, cookie);
    return reply && reply->type != XCB_ATOM_NONE;
}

void X11EdgeBarrier::selectEvents()
{
    std::vector<DeviceMask> masks;
    masks.push_back({{XCB_INPUT_DEVICE_ALL_MASTER, 1},
                     XCB_INPUT_XI_EVENT_MASK_BARRIER_HIT | XCB_INPUT_XI_EVENT_MASK_BARRIER_LEAVE});
    masks.push_back({{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY});
    // Pointers that place the pointer where they point pass the barrier unseen: their own
    // motion is watched instead. Those that left (or are no longer such) are let go.
    std::vector<xcb_input_device_id_t> watched;
    const auto devices = xcbReply(xcb_input_xi_query_device_reply, m_connection,
                                  xcb_input_xi_query_device(m_connection, XCB_INPUT_DEVICE_ALL));
    if (devices) {
        for (auto it = xcb_input_xi_query_device_infos_iterator(devices.get()); it.rem;
             xcb_input_xi_device_info_next(&it)) {
            const xcb_input_xi_device_info_t *device = it.data;
            if (device->type == XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER &&
                (hasAbsoluteAxis(device) || isXTestDevice(device->deviceid)))
                watched.push_back(device->deviceid);
        }
    }
    for (const xcb_input_device_id_t device : m_absoluteDevices) {
        if (std::find(watched.begin(), watched.end(), device) == watched.end())
            masks.push_back({{device, 1}, 0});
    }
    for (const xcb_input_device_id_t device : watched)
        masks.push_back({{device, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION});
    m_absoluteDevices = std::move(watched);
    // The masks lie one after the other, each a head and its one word, as the request has them.
    static_assert(sizeof(DeviceMask) == sizeof(xcb_input_event_mask_t) + sizeof(uint32_t));
    xcb_input_xi_select_events(m_connection, m_root, uint16_t(masks.size()), &masks.front().head);
    xcb_flush(m_connection);
}

void X11EdgeBarrier::remove()
{
    if (m_barrier) {
        xcb_xfixes_delete_pointer_barrier(m_connection, m_barrier);
        xcb_flush(m_connection);
    }
    m_barrier = 0;
    m_eventId = 0;
}

void X11EdgeBarrier::place(QPoint nativeOrigin, bool onRight)
{
    remove();
    const QList<QRect> monitors = readMonitors(m_connection, m_root);
    std::optional<QRect> monitor;
    for (const QRect &candidate : monitors) {
        if (candidate.topLeft() == nativeOrigin)
            monitor = candidate;
    }
    if (!monitor)
        throw std::runtime_error("the primary monitor is not among the X server's monitors");
    const int x = onRight ? monitor->x() + monitor->width() : monitor->x();
    m_monitorBeyond = false;
    for (const QRect &other : monitors) {
        const bool adjoins = onRight ? other.left() == x : other.x() + other.width() == x;
        if (other != *monitor && adjoins && other.top() <= monitor->bottom() &&
            other.bottom() >= monitor->top())
            m_monitorBeyond = true;
    }
    const uint32_t id = xcb_generate_id(m_connection);
    // The barrier stops motion towards the edge only; away from it the pointer passes.
    const uint32_t passes = onRight ? XCB_XFIXES_BARRIER_DIRECTIONS_NEGATIVE_X
                                    : XCB_XFIXES_BARRIER_DIRECTIONS_POSITIVE_X;
    const xcb_void_cookie_t cookie = xcb_xfixes_create_pointer_barrier_checked(
        m_connection, id, m_root, uint16_t(x), uint16_t(monitor->y()), uint16_t(x),
        uint16_t(monitor->y() + monitor->height()), passes, 0, nullptr);
    if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
        const int code = error->error_code;
        std::free(error);
        throw std::runtime_error("the X server refused the pointer barrier (error " +
                                 std::to_string(code) + ")");
    }
    m_barrier = id;
    // The replies above may have brought events along into libxcb's queue.
    QMetaObject::invokeMethod(this, [this] { readEvents(true); }, Qt::QueuedConnection);
}

void X11EdgeBarrier::readEvents(bool queuedOnly)
{
    if (!m_connection)
        return;
    while (xcb_generic_event_t *event = queuedOnly ? xcb_poll_for_queued_event(m_connection)
                                                   : xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

void X11EdgeBarrier::handle(const xcb_generic_event_t *event)
{
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return;
    const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
    if (generic->extension != m_inputOpcode)
        return;
    if (generic->event_type == XCB_INPUT_HIERARCHY) {
        selectEvents();
        return;
    }
    if (generic->event_type == XCB_INPUT_RAW_MOTION) {
        if (m_barrier)
            emit movedAbsolutely();
        return;
    }
    const auto *barrier = reinterpret_cast<const xcb_input_barrier_hit_event_t *>(event);
    if (barrier->barrier != m_barrier || !m_barrier)
        return;
    if (generic->event_type == XCB_INPUT_BARRIER_LEAVE) {
        m_eventId = 0;
        emit left();
        return;
    }
    if (generic->event_type != XCB_INPUT_BARRIER_HIT)
        return;
    if (barrier->eventid != m_eventId) {
        // The motion that reached the barrier: how much of it lay beyond is not told, so the
        // push counts from the next one.
        m_eventId = barrier->eventid;
        m_push = 0;
        m_released = false;
        emit pushed();
        return;
    }
    if (m_released)
        return;
    if (m_monitorBeyond) {
        m_push += std::abs(fromFixed3232(barrier->dx));
        if (m_push >= releasePush) {
            // On its way to the next monitor: let it through, and it is not resting here.
            const xcb_input_barrier_release_pointer_info_t release{
                barrier->deviceid, {0, 0}, m_barrier, barrier->eventid};
            xcb_input_xi_barrier_release_pointer(m_connection, 1, &release);
            xcb_flush(m_connection);
            m_released = true;
            emit left();
            return;
        }
    }
    emit pushed();
}

}  // namespace ostrel
