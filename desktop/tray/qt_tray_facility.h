#pragma once

#include "desktop/tray/tray_facility.h"

#include <QIcon>
#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace ostrel {

class TrayHostWatch;

// The tray over QSystemTrayIcon: a StatusNotifierItem where the desktop runs a watcher for
// them, the XEmbed system tray otherwise. Asset paths are read in the program's assets
// (assetRootPath()). Qt's tray shows the context menu by itself on a right click (or
// leaves it to the desktop's tray), so popUpContextMenu has nothing left to do. setIcon fails
// when the image cannot be read. Without a tray the icon's image, tooltip and menu are kept,
// and the icon is made when a tray comes up, and made anew whenever one comes back (a panel
// that starts after the program, or one that restarts): Qt follows an XEmbed tray by itself,
// but chooses between a StatusNotifierItem and an XEmbed icon only when the icon is made, and
// decides once per run whether a StatusNotifierWatcher is there, the first time it is asked
// (which an icon made before any tray would answer for good). The trays are followed through
// their own news (TrayHostWatch), never by asking at intervals. A menu item's click reaches the
// listeners from the event loop, once the menu is done with it, so that a listener may remove
// the icon.
class QtTrayFacility : public QObject, public TrayFacility {
    Q_OBJECT
public:
    // assetRoot: the folder that asset paths are relative to; empty: the program's assets.
    explicit QtTrayFacility(QString assetRoot = {}, QObject *parent = nullptr);
    ~QtTrayFacility() override;

    void destroyIcon() override;
    void setIcon(const QString &assetPath) override;
    bool trayAvailable() const override;
    void setToolTip(const QString &text) override;
    void setContextMenu(const QList<TrayMenuItem> &items) override;
    void popUpContextMenu() override {}
    int nextMenuItemId() override { return ++m_lastItemId; }

    // The full path of an asset.
    QString assetFile(const QString &assetPath) const;
    // The icon's place on the screen (empty while it has none), for tests that click it.
    QRect iconGeometry() const;
    // The icon's tooltip as Qt holds it; empty while there is no icon.
    QString toolTip() const;

private:
    QSystemTrayIcon &icon();
    // While an icon is wanted: whether a tray came up since the last look.
    void followTray();
    // Makes Qt's icon anew from what is kept.
    void makeIcon();

    QString m_assetRoot;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    int m_lastItemId = 0;
    std::unique_ptr<TrayHostWatch> m_trayHosts;
    bool m_wanted = false;  // setIcon until destroyIcon
    QIcon m_image;
    QString m_toolTip;
    bool m_trayWasAvailable = false;
};

}  // namespace ostrel
