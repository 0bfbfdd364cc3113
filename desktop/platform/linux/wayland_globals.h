#pragma once

#include <QByteArray>

#include <cstdint>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_data_control_manager_v1;

namespace ostrel {

// A connection of our own to the Wayland compositor, beside XWayland's, with the globals this
// program uses bound: the first seat, the virtual keyboard manager and the data-control
// manager where the compositor offers them (null otherwise). The toplevel list's manager is
// only found, not bound: once bound, the compositor tells of every window. The constructor
// makes two round trips (the globals, then the seat's capabilities); the destructor releases
// everything and disconnects.
//
// Not thread-safe: one thread at a time uses an object (any thread).
class WaylandGlobals {
public:
    // Fails with HostChannelError when the compositor ($WAYLAND_DISPLAY, or the display named)
    // cannot be reached or ends the connection.
    explicit WaylandGlobals(const QByteArray &display = {});
    ~WaylandGlobals();
    WaylandGlobals(const WaylandGlobals &) = delete;
    WaylandGlobals &operator=(const WaylandGlobals &) = delete;

    wl_display *display() const { return m_display; }
    wl_seat *seat() const { return m_seat; }
    zwp_virtual_keyboard_manager_v1 *virtualKeyboardManager() const { return m_keyboards; }
    zwlr_data_control_manager_v1 *dataControlManager() const { return m_dataControl; }
    // The compositor's list of the toplevel windows (zwlr_foreign_toplevel_manager_v1) as the
    // registry names it; name 0 where it offers none.
    struct Global {
        uint32_t name = 0;
        uint32_t version = 0;
    };
    Global toplevelManager() const { return m_toplevelManager; }
    wl_registry *registry() const { return m_registry; }
    // Whether the seat had a keyboard when the connection was made: where it had none, its
    // programs bind a keyboard only once one comes (a virtual keyboard too), a round trip of
    // theirs later.
    bool seatHasKeyboard() const;

    // Waits until the compositor has handled every request sent so far, and handles its
    // events. Fails with HostChannelError when the connection has broken.
    void roundtrip();

private:
    void release();
    static void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version);
    static void onGlobalRemove(void *data, wl_registry *registry, uint32_t name);
    static void onSeatCapabilities(void *data, wl_seat *seat, uint32_t capabilities);
    static void onSeatName(void *data, wl_seat *seat, const char *name);

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_seat *m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1 *m_keyboards = nullptr;
    zwlr_data_control_manager_v1 *m_dataControl = nullptr;
    Global m_toplevelManager;
    uint32_t m_seatCapabilities = 0;
};

}  // namespace ostrel
