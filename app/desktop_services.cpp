#include "desktop_services.h"

#include "core/storage/persistence_service.h"
#include "desktop/docking/window_placement_helper.h"
#include "desktop/docking/window_watcher.h"
#include "desktop/platform/host_channel_factory.h"
#include "desktop/platform/work_areas.h"
#include "desktop/tray/qt_tray_facility.h"
#include "desktop/tray/tray_icon.h"
#include "desktop/window/qt_display_list.h"
#include "desktop/window/qt_window_manager.h"

#include <stdexcept>

namespace ostrel {

QCoro::Task<void> DesktopServices::DockingEffect::dockWindow(bool animate)
{
    if (placement)
        co_await placement->dockWindow(animate);
}

QCoro::Task<void> DesktopServices::WindowEffect::showWindow()
{
    if (tray)
        co_await tray->showWindow();
}

QCoro::Task<void> DesktopServices::WindowEffect::toggleWindow()
{
    if (tray)
        co_await tray->toggleWindow();
}

bool DesktopServices::WindowEffect::isWindowAnimating() const
{
    return tray && tray->isWindowAnimating();
}

DesktopServices::DesktopServices(HostChannel &host, PersistenceService &persistence,
                                 DockingSettings settings, std::function<void()> quit)
    : m_host(host),
      m_persistence(persistence),
      m_settings(std::move(settings)),
      m_workAreas(createWorkAreas()),
      m_displays(std::make_unique<QtDisplayList>(m_workAreas.get())),
      m_trayFacility(std::make_unique<QtTrayFacility>()),
      m_trayIcon(std::make_unique<TrayIcon>(*m_trayFacility, host, std::move(quit))),
      m_trayWatcher(std::make_unique<TrayWatcher>(*m_trayIcon, nullptr))
{
}

DesktopServices::~DesktopServices()
{
    // The listeners go before what they listen to.
    m_displaysSettle.stop();
    m_trayWatcher.reset();
    m_windowWatcher.reset();
    m_docking.placement = nullptr;
    m_windowControl.tray = nullptr;
}

QCoro::Task<void> DesktopServices::initTray()
{
    co_await m_trayIcon->initTray();
}

QCoro::Task<void> DesktopServices::attachWindow(QWindow &window,
                                                std::function<void(std::function<void()>)> afterNextFrame)
{
    if (m_windowManager)
        throw std::logic_error("The program's window is attached already");
    setHostChannelWindow(m_host, &window);
    m_windowManager = std::make_unique<QtWindowManager>(window);
    m_trayHelper = std::make_unique<TrayHelper>(*m_windowManager, *m_displays, m_host, m_settings);
    m_placement = std::make_unique<WindowPlacementHelper>(m_persistence.settings(), *m_trayHelper);
    m_docking.placement = m_placement.get();
    m_windowControl.tray = m_trayHelper.get();

    // Start-up's own placement, before anything listens to the window.
    WindowPlacementHelper initial(m_persistence.settings(), *m_trayHelper);
    co_await applyInitialPlacement(initial);

    WindowPlacementHelper *placement = m_placement.get();
    m_windowWatcher = std::make_unique<WindowWatcher>(
        *m_trayHelper, [placement]() -> WindowPlacementHelper & { return *placement; },
        std::move(afterNextFrame));
    m_windowWatcher->buildWindowWatcher();
    m_trayWatcher->setWindow(m_trayHelper.get());

    // Panels and monitors that come and go move the work area: the window follows it.
    m_displaysSettle.setSingleShot(true);
    m_displaysSettle.setInterval(100);
    QObject::connect(&m_displaysSettle, &QTimer::timeout, m_windowWatcher.get(),
                     [watcher = m_windowWatcher.get()] { watcher->onDisplaysChanged(); });
    QObject::connect(m_displays.get(), &QtDisplayList::changed, &m_displaysSettle,
                     qOverload<>(&QTimer::start));
}

}  // namespace ostrel
