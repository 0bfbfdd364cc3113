#pragma once

#include "terminal_window_classes.h"

#include <QByteArray>

#include <memory>
#include <mutex>

namespace ostrel {

// A virtual keyboard of the Wayland compositor's (zwp_virtual_keyboard_v1, offered by the
// wlroots compositors, sway among them), which hands its keys to the focused surface as the
// seat's own: the one way to reach a Wayland program from XWayland, where XTest reaches X11
// programs only. It carries a US keymap of its own, so its keys mean Ctrl and V whatever the
// user's layout, and the compositor keeps its modifiers apart from the physical keyboards', so
// a hotkey still held does not mix in. The keyboard stays for the object's life: a seat that
// had none (a tablet, a kiosk) has one from then on, which its programs take up before any key
// comes.
//
// Thread-safe; its calls block for a few round trips with the compositor.
class WaylandVirtualKeyboard {
public:
    // Fails with HostChannelError when the compositor ($WAYLAND_DISPLAY, or the display named)
    // cannot be reached, offers no virtual keyboard or no seat, or refuses the keyboard.
    explicit WaylandVirtualKeyboard(QByteArray display = {});
    ~WaylandVirtualKeyboard();
    WaylandVirtualKeyboard(const WaylandVirtualKeyboard &) = delete;
    WaylandVirtualKeyboard &operator=(const WaylandVirtualKeyboard &) = delete;

    // Types the paste keys (Ctrl+V, or a terminal's Ctrl+Shift+V) and returns once the
    // compositor has taken them. They wait (at most half a second) until XWayland has passed
    // the entry just written to the X11 clipboard on to the Wayland one, which the compositor
    // tells through data control. A connection that has broken is made again first. Fails with
    // HostChannelError as the constructor does.
    void sendPasteKeys(PasteKeys keys);

private:
    struct Connection;
    std::unique_ptr<Connection> connect() const;

    const QByteArray m_display;
    std::mutex m_mutex;
    std::unique_ptr<Connection> m_connection;  // under m_mutex
};

}  // namespace ostrel
