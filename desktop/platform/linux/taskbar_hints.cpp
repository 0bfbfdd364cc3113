#include "desktop/platform/taskbar_hints.h"

#include "x11_connection.h"

#include <QWindow>

#include <algorithm>
#include <exception>

namespace ostrel {

void keepOutOfTaskbar(QWindow &window)
{
    try {
        X11Connection x11 = X11Connection::fromApplication();
        const auto id = static_cast<xcb_window_t>(window.winId());
        const xcb_atom_t state = x11.atom("_NET_WM_STATE");
        std::vector<quint32> atoms = x11.items32(id, state);
        for (const char *name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            const xcb_atom_t wanted = x11.atom(name);
            if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end())
                atoms.push_back(wanted);
        }
        // Qt keeps the states it does not manage itself when it maps the window.
        xcb_change_property(x11.handle(), XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
        xcb_flush(x11.handle());
    } catch (const std::exception &) {
        // Not on X11: no such hints.
    }
}

}  // namespace ostrel
