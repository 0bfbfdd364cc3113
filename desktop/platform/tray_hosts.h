#pragma once

#include <QObject>

#include <memory>

namespace ostrel {

// Tells whether a tray is there, and when one may have come or gone, so that the tray icon
// looks again then instead of asking at intervals: on Linux, a new owner (or none) of the
// XEmbed tray manager's selection of the screen (_NET_SYSTEM_TRAY_S<n>, from the X server's
// XFixes events and the manager's MANAGER announcement) and of the StatusNotifierWatcher's bus
// name. The signal comes from the event loop, after the toolkit has handled the same news.
// Windows always has its taskbar and tells the toolkit itself when it is made again, so nothing
// is signalled there. GUI thread only.
class TrayHostWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a tray of either kind is there now (a round trip to the X server or the bus).
    virtual bool anyTray() { return true; }

signals:
    void trayHostsChanged();
};

std::unique_ptr<TrayHostWatch> createTrayHostWatch(QObject *parent = nullptr);

}  // namespace ostrel
