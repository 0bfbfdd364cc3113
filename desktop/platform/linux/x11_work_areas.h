#pragma once

#include "desktop/platform/linux/strut_work_area.h"
#include "desktop/platform/work_areas.h"

#include <QList>
#include <QTimer>

#include <xcb/xcb.h>

class QSocketNotifier;

namespace ostrel {

// The X server's monitors (RandR 1.5) in server pixels, or the root window's rectangle where
// the server has none to tell.
QList<QRect> readMonitors(xcb_connection_t *connection, xcb_window_t root);

// The monitors' work areas on X11: each RandR monitor less the struts (_NET_WM_STRUT_PARTIAL,
// or _NET_WM_STRUT) of the mapped windows that the window manager lists (_NET_CLIENT_LIST) or
// that sit on the root. Followed live through a connection of its own, so that the events it
// selects on the root and on the panels never reach Qt's event queue: it wakes when the root's
// properties change (the client list among them) or when a dock or a window with struts maps,
// unmaps, moves, goes or changes its struts, never while the desktop is idle. The monitors are read on each call (one round trip), so they agree with
// what the server has just told Qt.
//
// Without an X server it answers nothing, and the toolkit's geometry holds. GUI thread only.
class X11WorkAreas : public WorkAreas {
    Q_OBJECT
public:
    explicit X11WorkAreas(QObject *parent = nullptr);
    ~X11WorkAreas() override;
    X11WorkAreas(const X11WorkAreas &) = delete;
    X11WorkAreas &operator=(const X11WorkAreas &) = delete;

    std::optional<QRect> workArea(QPoint nativeOrigin) const override;

    // The struts as last read.
    const QList<Strut> &struts() const { return m_struts; }

    // How long a burst of changes (a panel mapping sets several properties) is left to settle.
    static constexpr int settleMs = 50;

private:
    // Takes the events that arrived (queuedOnly: those libxcb has read already).
    void readEvents(bool queuedOnly);
    void refresh();
    void takeQueuedEventsSoon() const;
    xcb_atom_t atom(const char *name) const;
    QSize rootSize() const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_clientList = XCB_ATOM_NONE;
    xcb_atom_t m_strutPartial = XCB_ATOM_NONE;
    xcb_atom_t m_strut = XCB_ATOM_NONE;
    xcb_atom_t m_windowType = XCB_ATOM_NONE;
    xcb_atom_t m_dockType = XCB_ATOM_NONE;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_settle;
    QList<Strut> m_struts;
};

}  // namespace ostrel
