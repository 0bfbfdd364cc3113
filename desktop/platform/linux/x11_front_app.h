#pragma once

#include "desktop/platform/linux/desktop_entry_names.h"

#include <QString>

#include <optional>

namespace ostrel {

class X11Connection;

// The application in front: the window that the window manager names active
// (_NET_ACTIVE_WINDOW) while one runs, else the window with the input focus (all there is
// without a window manager). The name is the executable's file name of the window's process (_NET_WM_PID of a
// client on this machine), else the window's WM_CLASS class. Ancestors are asked too, since the
// focus may sit in a child of the client window. None when no window gives a name.
std::optional<QString> findFrontAppName(X11Connection &x11);
// The same window's facts (its GTK application id and both parts of WM_CLASS besides), for
// looking up its desktop entry; none when no window gives a name.
std::optional<FrontAppFacts> findFrontApp(X11Connection &x11);

// The WM_CLASS of the window in front (the same window, or the nearest ancestor that has one):
// its instance and class names; none when no window there has a WM_CLASS.
struct WindowClass {
    QString instance;
    QString className;
};
std::optional<WindowClass> findFrontWindowClass(X11Connection &x11);
// The same from the X server's keyboard focus alone. On XWayland this is what tells an X11
// program in front from a Wayland one: the compositor moves the X focus off the X11 windows
// (to none, or to a window without WM_CLASS of its own) when a Wayland program takes it, while
// _NET_ACTIVE_WINDOW may still name the X11 window that had it last.
std::optional<WindowClass> findFocusWindowClass(X11Connection &x11);

// The file name of a process's executable; empty when the process is gone. For a process of
// another user, whose executable link is closed to us, its command name.
QString executableNameOfProcess(qint64 pid);

}  // namespace ostrel
