#pragma once

#include <optional>

#include "core/ports/host_channel.h"
#include "desktop/platform/linux/terminal_window_classes.h"

#include <QDBusConnection>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace ostrel {

class DesktopEntryNames;
class EdgeMonitor;
class PortalRemoteDesktop;
class WaylandToplevels;
class WaylandVirtualKeyboard;
class X11ClipboardAccess;
class X11Connection;
class X11UserTime;

// The host channel on Linux: X11 through Qt's xcb connection (the application in front, the
// paste keystroke, frame extents), Qt for the program's window, the clipboard and the pointer,
// and the session bus for the desktop's appearance settings and the notification service.
//
// The methods that touch the program's window act on the window given to setWindow; without
// one, on the application's only top-level window (a Qt Quick one if there are several kinds).
// Coordinates are Qt's logical ones: Qt converts them for scaled screens, so "scaleFactor" is
// not needed. "moveWindowNA" places the window's frame, and "getDwmBounds" reports the frame
// that the window manager publishes (_NET_FRAME_EXTENTS); a frameless window has none.
//
// "copyImage" writes the image to the X11 clipboard; in a Wayland session it offers the file to
// Wayland programs as well, through the clipboard given to setClipboard.
//
// "getFrontAppName" names the X11 window in front; in a Wayland session with no X11 window in
// front, the Wayland program that the compositor's window list says has the focus, where it
// offers one (wlroots compositors), else none.
//
// "simulatePaste" sends the keys through XTest to the X11 window in front; in a Wayland session
// with no X11 window in front (a Wayland program has the focus) through the compositor's
// virtual keyboard, or where there is none (GNOME, KDE Plasma) through the desktop portal's
// remote-desktop keyboard; where neither can type the keys it fails with PasteByHandError. A
// terminal gets its paste keys (Ctrl+Shift+V), told by its WM_CLASS or its Wayland app id.
//
// Lives on the GUI thread, and must outlive the calls made on it ("simulatePaste" waits for the
// user to let go of the keyboard first).
class X11HostChannel : public HostChannel {
    Q_OBJECT
public:
    explicit X11HostChannel(QObject *parent = nullptr,
                            QDBusConnection bus = QDBusConnection::sessionBus());
    ~X11HostChannel() override;

    void setWindow(QWindow *window) { m_window = window; }
    // The clipboard that "copyImage" offers the image to Wayland programs through too.
    void setClipboard(X11ClipboardAccess *clipboard);

    QCoro::Task<QVariant> invokeMethod(QString method, QVariantMap arguments) override;

private:
    // The methods that answer at once, without waiting for a peer.
    QVariant invokeAtOnce(const QString &method, const QVariantMap &arguments);

    QWindow *programWindow() const;
    // The paste keys on the compositor's virtual keyboard, else on the portal's remote-desktop
    // one; fails with PasteByHandError where neither types them, since nothing else reaches a
    // Wayland program from XWayland.
    QCoro::Task<void> sendPasteToWaylandProgram(PasteKeys keys);
    // The way sendPasteToWaylandProgram types, for the log.
    QString waylandPasteRoute() const;
    // The Wayland program in front, by its app id: none where XWayland's focus is on an X11
    // window, or the compositor does not tell.
    std::optional<QString> waylandFrontAppId();
    // Whether the tray's panel is dark, from the colours the tray manager announces
    // (_NET_SYSTEM_TRAY_COLORS); none without a tray or without colours.
    std::optional<bool> trayPanelIsDark();
    X11Connection &x11();

    QVariant showActivate();
    QVariant getDwmBounds();
    QVariant moveWindowNA(const QVariantMap &arguments);

    QDBusConnection m_bus;
    QPointer<QWindow> m_window;
    QPointer<X11ClipboardAccess> m_clipboard;
    std::unique_ptr<X11Connection> m_x11;  // made on first use: a channel can exist without X
    EdgeMonitor *m_edgeMonitor;
    X11UserTime *m_userTime;  // the edge trigger's time, for the activation that follows
    std::unique_ptr<DesktopEntryNames> m_appNames;  // "getFrontAppName": the names people know
    // In a Wayland session whose compositor offers one; shared with the paste's worker.
    std::shared_ptr<WaylandVirtualKeyboard> m_keyboard;
    // In a Wayland session whose compositor offers no virtual keyboard.
    std::unique_ptr<PortalRemoteDesktop> m_remoteDesktop;
    std::unique_ptr<WaylandToplevels> m_toplevels;  // in a Wayland session that offers the list
};

}  // namespace ostrel
