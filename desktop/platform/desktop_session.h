#pragma once

#include <QString>

namespace ostrel {

// The kind of desktop session the program runs in, from the session's environment.
struct DesktopSession {
    // A Wayland session: the program runs on its XWayland, where an X11 key grab fires only
    // while an X11 window has the focus, a synthetic key press reaches only X11 programs and the
    // pointer is known only over X11 windows.
    bool wayland = false;
    // XDG_CURRENT_DESKTOP, for the log ("GNOME", "KDE", "sway"...); empty when unset.
    QString desktop;
    // What the Wayland compositor offers a client beside XWayland (wlroots compositors): a
    // virtual keyboard, through which the paste keystroke reaches Wayland programs, and data
    // control, through which the program reads copies that XWayland withholds.
    bool virtualKeyboard = false;
    bool dataControl = false;
    // The compositor's list of its windows with their app ids and which has the focus
    // (wlroots compositors), through which a Wayland program in front is known: the source
    // application of its copies, a terminal's paste keys. Elsewhere (GNOME, KDE) it is not.
    bool toplevelList = false;
};

// Asks the compositor of a Wayland session what it offers (one short connection); nothing on
// platforms without Wayland. Implemented by the platform.
void probeWaylandCompositor(DesktopSession &session);

// WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland", makes a Wayland session; the compositor
// is not asked (probeWaylandCompositor does).
DesktopSession currentDesktopSession();

// The start's one line on what the program can do in such a session; empty for another one.
QString desktopSessionNotice(const DesktopSession &session);

}  // namespace ostrel
