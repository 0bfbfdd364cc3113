#pragma once

#include <QList>
#include <QString>

namespace ostrel {

// A plain item of the tray icon's context menu.
struct TrayMenuItem {
    int id = 0;       // handed out by the facility (nextMenuItemId)
    QString key;      // what the item stands for
    QString label;
    bool enabled = true;
};

// Receives the tray icon's events.
class TrayListener {
public:
    virtual ~TrayListener() = default;
    virtual void onTrayIconMouseDown() {}
    virtual void onTrayIconRightMouseDown() {}
    virtual void onTrayIconMouseUp() {}
    virtual void onTrayIconRightMouseUp() {}
    virtual void onTrayMenuItemClick(int id) { (void)id; }
};

// The tray facility: one icon in the desktop's notification area with a tooltip and a context
// menu. Operations may fail with an exception (no tray on this desktop, an icon that cannot be
// read). GUI thread only.
class TrayFacility {
public:
    virtual ~TrayFacility() = default;

    // Removes the icon; nothing when there is none.
    virtual void destroyIcon() = 0;
    // Shows the icon from the image at the asset path.
    virtual void setIcon(const QString &assetPath) = 0;
    // Whether a tray shows the icon now; an icon set while none is there shows once one comes.
    virtual bool trayAvailable() const { return true; }
    virtual void setToolTip(const QString &text) = 0;
    virtual void setContextMenu(const QList<TrayMenuItem> &items) = 0;
    // Shows the context menu at the pointer without bringing the application to the front.
    virtual void popUpContextMenu() = 0;
    virtual int nextMenuItemId() = 0;

    void addListener(TrayListener *listener) { m_listeners.append(listener); }
    void removeListener(TrayListener *listener) { m_listeners.removeAll(listener); }

protected:
    template <typename Event>
    void notify(Event event)
    {
        const QList<TrayListener *> listeners = m_listeners;
        for (TrayListener *listener : listeners) {
            if (m_listeners.contains(listener))
                event(*listener);
        }
    }

private:
    QList<TrayListener *> m_listeners;
};

}  // namespace ostrel
