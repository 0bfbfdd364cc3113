#pragma once

#include <xcb/xcb.h>

#include <vector>

namespace ostrel {

class X11Connection;

// Sends Ctrl+V to the focused window through XTest. Modifier keys that are still down (the
// user is holding the hotkey that asked for the paste) are released first, or the keystroke
// would arrive as Ctrl+Shift+V or Ctrl+Alt+V; they are not pressed again afterwards, since that
// could complete the user's hotkey once more. Fails with HostChannelError when the server has
// no XTest or the keyboard map has no key for V.
void sendPasteKeystroke(X11Connection &x11);

}  // namespace ostrel

namespace ostrel {

// The keys bound to any of the eight modifiers that are down right now.
std::vector<xcb_keycode_t> heldModifierKeys(xcb_connection_t *connection);

}  // namespace ostrel
