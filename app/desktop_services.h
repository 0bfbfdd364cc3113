#pragma once

#include "core/ports/settings_notifier_effects.h"
#include "core/ports/window_control.h"
#include "desktop/docking/tray_helper.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <functional>
#include <memory>

class QWindow;

namespace ostrel {

class HostChannel;
class PersistenceService;
class QtDisplayList;
class QtTrayFacility;
class QtWindowManager;
class TrayIcon;
class TrayWatcher;
class WindowPlacementHelper;
class WindowWatcher;
class WorkAreas;

// The window docking and the tray of one run, as the composition root builds them: the tray
// at start-up, the window's services once the window exists. Owns their run values. The host,
// the persistence service and whatever the settings and quit functions reach must outlive it.
// GUI thread only.
class DesktopServices {
public:
    DesktopServices(HostChannel &host, PersistenceService &persistence, DockingSettings settings,
                    std::function<void()> quit);
    ~DesktopServices();
    DesktopServices(const DesktopServices &) = delete;
    DesktopServices &operator=(const DesktopServices &) = delete;

    // initTray of the tray icon (its failures are logged there).
    QCoro::Task<void> initTray();

    // The window manager over the program's window, then the first placement (the stored
    // width, or 400, at the stored side), the window watcher and the tray watcher. Once; fails
    // when the placement fails.
    QCoro::Task<void> attachWindow(QWindow &window,
                                   std::function<void(std::function<void()>)> afterNextFrame = nullptr);

    // The settings' WindowDocking effect: docks once a window is attached, before that nothing.
    WindowDocking &windowDocking() { return m_docking; }
    // The window as the hotkeys, the screen edge and a click on a toast bring it up: the tray
    // click's docked show and hide with the slide once a window is attached, before that
    // nothing (not animating).
    WindowControl &windowControl() { return m_windowControl; }
    // None until a window is attached.
    TrayHelper *trayHelper() const { return m_trayHelper.get(); }
    WindowWatcher *windowWatcher() const { return m_windowWatcher.get(); }
    TrayIcon &trayIcon() const { return *m_trayIcon; }
    QtTrayFacility &trayFacility() const { return *m_trayFacility; }

private:
    class DockingEffect : public WindowDocking {
    public:
        QCoro::Task<void> dockWindow(bool animate) override;
        WindowPlacementHelper *placement = nullptr;
    };
    class WindowEffect : public WindowControl {
    public:
        QCoro::Task<void> showWindow() override;
        QCoro::Task<void> toggleWindow() override;
        bool isWindowAnimating() const override;
        TrayHelper *tray = nullptr;
    };

    HostChannel &m_host;
    PersistenceService &m_persistence;
    DockingSettings m_settings;
    DockingEffect m_docking;
    WindowEffect m_windowControl;
    std::unique_ptr<WorkAreas> m_workAreas;
    std::unique_ptr<QtDisplayList> m_displays;
    QTimer m_displaysSettle;  // one re-dock for a burst of display changes
    std::unique_ptr<QtTrayFacility> m_trayFacility;
    std::unique_ptr<TrayIcon> m_trayIcon;
    std::unique_ptr<QtWindowManager> m_windowManager;
    std::unique_ptr<TrayHelper> m_trayHelper;
    std::unique_ptr<WindowPlacementHelper> m_placement;  // the windowPlacementProvider's
    std::unique_ptr<TrayWatcher> m_trayWatcher;
    std::unique_ptr<WindowWatcher> m_windowWatcher;
};

}  // namespace ostrel
