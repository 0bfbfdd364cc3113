#pragma once

#include "terminal_window_classes.h"

#include <QCoro/QCoroTask>

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <vector>

namespace ostrel {

class X11Connection;

inline constexpr xcb_keysym_t keysymV = 0x0076;

// The server's keyboard map: which key codes give which key symbols. A snapshot.
class X11KeyMap {
public:
    explicit X11KeyMap(xcb_connection_t *connection);  // fails with HostChannelError

    // The key that gives the symbol, preferring one that gives it without Shift or a group.
    std::optional<xcb_keycode_t> keycodeOf(xcb_keysym_t keysym) const;

private:
    xcb_keycode_t m_firstKeycode = 0;
    std::size_t m_perKeycode = 0;
    std::vector<xcb_keysym_t> m_keysyms;
};

// How long a paste waits for the user to let go of the hotkey that asked for it.
inline constexpr std::chrono::milliseconds pasteKeyReleaseWait{1000};

// Sends the paste keys (Ctrl+V, or a terminal's Ctrl+Shift+V) to the focused window through
// XTest, once no key is down any more (at most maxWait). The wait is what keeps the user's
// hotkey out of the keystroke: keys held on a real
// keyboard cannot be released through XTest (the server ignores a release from a device on
// which the key is not down), a held Shift or Alt would turn the keystroke into Ctrl+Shift+V or
// Ctrl+Alt+V, and a V still down would swallow the fake one. After the wait, modifiers that
// are still down are released through XTest (this helps where they came through XTest, as from
// remote-control tools); nothing is pressed again afterwards, since that could complete the
// user's hotkey once more. Fails with HostChannelError when the server has no XTest or the
// keyboard map has no key for V, Ctrl or (when it is wanted) Shift.
//
// The connection must outlive the task.
QCoro::Task<void> sendPasteKeystroke(X11Connection &x11, PasteKeys keys = PasteKeys::controlV,
                                     std::chrono::milliseconds maxWait = pasteKeyReleaseWait);

// The keys bound to any of the eight modifiers that are down right now.
std::vector<xcb_keycode_t> heldModifierKeys(xcb_connection_t *connection);

// Whether any key of the keyboard is down right now.
bool isAnyKeyDown(xcb_connection_t *connection);

}  // namespace ostrel
