#pragma once

#include "terminal_window_classes.h"

#include <QByteArray>

namespace ostrel {

// Whether the Wayland compositor ($WAYLAND_DISPLAY, or the display named) offers a virtual
// keyboard (zwp_virtual_keyboard_manager_v1: the wlroots compositors, sway among them). False
// when there is no compositor to reach. One short connection; any thread.
bool waylandOffersVirtualKeyboard(const QByteArray &display = {});

// Types the paste keys (Ctrl+V, or a terminal's Ctrl+Shift+V) on a virtual keyboard of the
// compositor's, which hands them to the focused surface as the seat's own keys: the one way to
// reach a Wayland program from XWayland, where XTest reaches X11 programs only. The keyboard
// carries a US keymap of its own, so the keys mean Ctrl and V whatever the user's layout; the
// compositor keeps its modifiers apart from the physical keyboards', so a hotkey still held
// does not mix in. Returns once the compositor has taken the keys; the keyboard is gone then.
//
// Fails with HostChannelError when the compositor cannot be reached, offers no virtual keyboard
// or no seat, or ends the connection (a compositor may refuse the keyboard). Blocks for one
// round trip or two; any thread.
void sendWaylandPasteKeystroke(PasteKeys keys, const QByteArray &display = {});

}  // namespace ostrel
