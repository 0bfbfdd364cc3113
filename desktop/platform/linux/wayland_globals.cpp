#include "wayland_globals.h"

#include "core/ports/host_channel.h"
#include "desktop/platform/desktop_session.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <cstring>
#include <string>

namespace ostrel {

WaylandGlobals::WaylandGlobals(const QByteArray &display)
{
    m_display = wl_display_connect(display.isEmpty() ? nullptr : display.constData());
    if (!m_display)
        throw HostChannelError("the Wayland compositor could not be reached");
    m_registry = wl_display_get_registry(m_display);
    static const wl_registry_listener listener{&WaylandGlobals::onGlobal,
                                               &WaylandGlobals::onGlobalRemove};
    wl_registry_add_listener(m_registry, &listener, this);
    try {
        roundtrip();
        roundtrip();  // the seat bound in the first tells its capabilities in this one
    } catch (...) {
        release();
        throw;
    }
}

WaylandGlobals::~WaylandGlobals()
{
    release();
}

void WaylandGlobals::release()
{
    if (m_dataControl)
        zwlr_data_control_manager_v1_destroy(m_dataControl);
    if (m_keyboards)
        zwp_virtual_keyboard_manager_v1_destroy(m_keyboards);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display) {
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    m_dataControl = nullptr;
    m_keyboards = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    m_display = nullptr;
}

void WaylandGlobals::roundtrip()
{
    if (wl_display_roundtrip(m_display) < 0) {
        const int code = wl_display_get_error(m_display);
        throw HostChannelError("the Wayland connection broke (error " + std::to_string(code) + ")");
    }
}

void WaylandGlobals::onGlobal(void *data, wl_registry *registry, uint32_t name,
                              const char *interface, uint32_t version)
{
    auto *self = static_cast<WaylandGlobals *>(data);
    if (!self->m_seat && std::strcmp(interface, wl_seat_interface.name) == 0) {
        self->m_seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
        static const wl_seat_listener seatListener{&WaylandGlobals::onSeatCapabilities,
                                                   &WaylandGlobals::onSeatName};
        wl_seat_add_listener(self->m_seat, &seatListener, self);
    }
    else if (!self->m_keyboards
             && std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        self->m_keyboards = static_cast<zwp_virtual_keyboard_manager_v1 *>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    else if (!self->m_dataControl
             && std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        self->m_dataControl = static_cast<zwlr_data_control_manager_v1 *>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
    else if (self->m_toplevelManager.name == 0
             && std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0)
        self->m_toplevelManager = {name, version};
    // Version 1 of each bound here is all this program asks for.
}

bool WaylandGlobals::seatHasKeyboard() const
{
    return m_seatCapabilities & WL_SEAT_CAPABILITY_KEYBOARD;
}

void WaylandGlobals::onSeatCapabilities(void *data, wl_seat *, uint32_t capabilities)
{
    static_cast<WaylandGlobals *>(data)->m_seatCapabilities = capabilities;
}

void WaylandGlobals::onSeatName(void *, wl_seat *, const char *) {}

void WaylandGlobals::onGlobalRemove(void *, wl_registry *, uint32_t)
{
    // The connection is short-lived or re-made on failure; a seat that goes is found then.
}

void probeWaylandCompositor(DesktopSession &session)
{
    try {
        const WaylandGlobals globals;
        session.virtualKeyboard = globals.virtualKeyboardManager() && globals.seat();
        session.dataControl = globals.dataControlManager() && globals.seat();
        session.toplevelList = globals.toplevelManager().name != 0;
    } catch (const HostChannelError &) {
        // No compositor to ask (XWayland without one of its own, or a display that is gone).
    }
}

}  // namespace ostrel
