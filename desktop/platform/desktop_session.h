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
};

// WAYLAND_DISPLAY set, or XDG_SESSION_TYPE "wayland", makes a Wayland session.
DesktopSession currentDesktopSession();

// The start's one line on what the program can do in such a session; empty for another one.
QString desktopSessionNotice(const DesktopSession &session);

}  // namespace ostrel
