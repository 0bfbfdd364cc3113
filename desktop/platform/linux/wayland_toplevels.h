#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct wl_array;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace ostrel {

class WaylandGlobals;

// The toplevel windows of a wlroots compositor (zwlr_foreign_toplevel_manager_v1, the list that
// task bars draw): each one's app id and whether a seat's keyboard focus is in it. The one way
// to know the Wayland program in front from XWayland, whose X server sees X11 windows only. The
// compositor lists its XWayland's windows too (with their WM_CLASS as app id).
//
// The compositor's news are taken in on the GUI thread as they come (a connection left unread
// would be dropped by the compositor once its buffer fills); they are small and rare (a focus
// change, a window's title). A connection that breaks or a list that the compositor ends leaves
// the object knowing no window, with one warning.
//
// GUI thread only.
class WaylandToplevels : public QObject {
    Q_OBJECT
public:
    // None when the compositor ($WAYLAND_DISPLAY, or the display named) cannot be reached or
    // offers no such list. Makes three round trips with it (the globals, the seat, the windows
    // there are).
    static std::unique_ptr<WaylandToplevels> create(const QByteArray &display = {});
    ~WaylandToplevels() override;

    // The app id of the window with the keyboard focus (of the windows that have it, the last
    // to get it), as of the call: the compositor's news so far are taken in first. None when no
    // window has the focus, the one in front gives no app id, or the list is gone.
    std::optional<QString> activatedAppId();

private:
    struct Toplevel {
        WaylandToplevels *owner = nullptr;
        zwlr_foreign_toplevel_handle_v1 *handle = nullptr;
        // What the compositor has announced and applied with "done"; the announced values
        // take effect together there.
        QString appId, pendingAppId;
        bool activated = false, pendingActivated = false;
        uint64_t activatedAt = 0;  // the order in which windows got the focus
    };

    WaylandToplevels(std::unique_ptr<WaylandGlobals> globals,
                     zwlr_foreign_toplevel_manager_v1 *manager);
    // Reads what the compositor has sent, without waiting, and handles it; on a broken
    // connection gives up (false).
    bool takeInNews();
    void giveUp(const QString &why);
    void release();

    static void onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *manager,
                           zwlr_foreign_toplevel_handle_v1 *handle);
    static void onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager);
    static void onTitle(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *title);
    static void onAppId(void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId);
    static void onState(void *data, zwlr_foreign_toplevel_handle_v1 *handle, wl_array *state);
    static void onDone(void *data, zwlr_foreign_toplevel_handle_v1 *handle);
    static void onClosed(void *data, zwlr_foreign_toplevel_handle_v1 *handle);

    std::unique_ptr<WaylandGlobals> m_globals;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    std::vector<std::unique_ptr<Toplevel>> m_toplevels;  // stable addresses: the listeners' data
    QSocketNotifier *m_news = nullptr;
    uint64_t m_activations = 0;
    bool m_gone = false;
};

}  // namespace ostrel
