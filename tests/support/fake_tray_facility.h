#pragma once

#include "desktop/tray/tray_facility.h"

#include <QStringList>

#include <stdexcept>

namespace ostrel::test {

// A tray that keeps what it was given and fails setIcon on demand.
class FakeTrayFacility : public TrayFacility {
public:
    void destroyIcon() override
    {
        iconShown = false;
        icon.clear();
        toolTip.clear();
        menu.clear();
        calls.append(QStringLiteral("destroyIcon"));
    }
    void setIcon(const QString &assetPath) override
    {
        if (failIcon)
            throw std::runtime_error("no tray here");
        icon = assetPath;
        iconShown = true;
    }
    void setToolTip(const QString &text) override { toolTip = text; }
    void setContextMenu(const QList<TrayMenuItem> &items) override { menu = items; }
    void popUpContextMenu() override { calls.append(QStringLiteral("popUpContextMenu")); }
    int nextMenuItemId() override { return ++lastId; }

    void pressLeft() { notify([](TrayListener &l) { l.onTrayIconMouseDown(); }); }
    void pressRight() { notify([](TrayListener &l) { l.onTrayIconRightMouseDown(); }); }
    void clickItem(int id) { notify([id](TrayListener &l) { l.onTrayMenuItemClick(id); }); }

    bool failIcon = false;
    bool iconShown = false;
    QString icon, toolTip;
    QList<TrayMenuItem> menu;
    QStringList calls;
    int lastId = 100;
};

}  // namespace ostrel::test
