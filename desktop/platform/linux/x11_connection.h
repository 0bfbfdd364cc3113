#pragma once

#include <QByteArray>
#include <QHash>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

// A reply of libxcb, freed with free() as libxcb asks.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Fetches a reply and takes its error here: left to libxcb, an error would reach Qt's event
// queue and be logged as a fault of Qt's. A failed request gives a null reply.
template <typename Reply, typename Cookie>
XcbReply<Reply> xcbReply(Reply *(*fetch)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                         xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply *reply = fetch(connection, cookie, &error);
    std::free(error);
    return XcbReply<Reply>(reply, &std::free);
}

// A property's 32-bit items (CARDINAL, WINDOW and the like), at most `maxItems`, on any
// connection; empty when the window or the property does not exist or has another format.
std::vector<quint32> propertyItems32(xcb_connection_t *connection, xcb_window_t window,
                                     xcb_atom_t property, uint32_t maxItems);
// The same from a read asked for before, so that several reads share one round trip.
std::vector<quint32> propertyItems32(xcb_connection_t *connection,
                                     xcb_get_property_cookie_t cookie);

// The X server as Qt's xcb platform sees it: Qt's own connection (so window ids and timestamps
// agree with Qt's) and the root window of the default screen. Plain round trips only; no events
// are selected, so Qt's event reader sees nothing new.
//
// GUI thread only. Valid while the application object lives.
class X11Connection {
public:
    // Fails with HostChannelError when the application does not run on the xcb platform.
    static X11Connection fromApplication();

    // The screen that DISPLAY names, as xcb_connect chose it for Qt.
    static int defaultScreenNumber();

    xcb_connection_t *handle() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Interned once per name and connection.
    xcb_atom_t atom(const char *name);

    // A property's 32-bit items (CARDINAL, WINDOW and the like); empty when the window or the
    // property does not exist or has another format.
    std::vector<quint32> items32(xcb_window_t window, xcb_atom_t property);
    std::optional<quint32> item32(xcb_window_t window, xcb_atom_t property);
    // A property of 8-bit items (STRING, UTF8_STRING), as stored.
    std::optional<QByteArray> bytes(xcb_window_t window, xcb_atom_t property);

    // The parent of a window; none for the root or a window that is gone.
    std::optional<xcb_window_t> parent(xcb_window_t window);

    // Whether an EWMH window manager runs: it names a window of its own on the root
    // (_NET_SUPPORTING_WM_CHECK), which names itself in turn. The root's other _NET_ properties
    // may be left over from one that has ended.
    bool hasWindowManager();
    // The second half of that check: whether the window the root names there names itself.
    bool isWindowManagerCheck(std::optional<quint32> checkWindow);

    // Whether a compositing manager runs on the default screen: it owns the screen's
    // _NET_WM_CM_S<n> selection while it composites.
    bool hasCompositingManager();

    // Whether the root window carries a property of that name: how a compositor announces a
    // window hint it honours.
    bool rootAnnounces(xcb_atom_t property);

    // Waits for the server to handle everything sent so far.
    void sync();

private:
    X11Connection(xcb_connection_t *connection, xcb_window_t root);

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QHash<QByteArray, xcb_atom_t> m_atoms;
};

}  // namespace ostrel
