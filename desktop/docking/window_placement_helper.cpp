#include "window_placement_helper.h"

#include "core/records/settings_state.h"
#include "core/storage/settings_store_access.h"
#include "desktop/docking/tray_helper.h"
#include "desktop/window/window_manager.h"

namespace ostrel {

WindowPlacementHelper::WindowPlacementHelper(SettingsStore &settings, TrayHelper &tray)
    : m_settings(settings), m_tray(tray)
{
}

QCoro::Task<void> WindowPlacementHelper::dockWindow(bool animate, std::optional<double> width)
{
    WindowManager &window = m_tray.windowManager();
    const QRectF current = window.bounds();
    const bool onRight =
        SettingsAccess(m_settings).read<&SettingsState::windowOnRight>();
    const QRectF docked = co_await m_tray.computeDockedBounds(onRight, width.value_or(current.width()));
    // Exactly equal, edge by edge (QRectF's own comparison is fuzzy).
    if (docked.left() == current.left() && docked.top() == current.top() &&
        docked.right() == current.right() && docked.bottom() == current.bottom())
        co_return;
    const QSizeF minimum(TrayHelper::minimumWidth, docked.height());
    const QSizeF maximum(TrayHelper::maximumWidth, docked.height());
    window.setMinimumSize(minimum);
    window.setMaximumSize(maximum);
    window.setBounds(docked, animate);
}

QCoro::Task<void> WindowPlacementHelper::rememberWindowWidth(QSizeF size)
{
    co_await SettingsAccess(m_settings).saveWindowWidth(size.width());
}

std::optional<double> WindowPlacementHelper::storedWindowWidth() const
{
    return SettingsAccess(m_settings).readWindowWidth();
}

QCoro::Task<void> applyInitialPlacement(WindowPlacementHelper &placement)
{
    const double width = placement.storedWindowWidth().value_or(TrayHelper::defaultWidth);
    co_await placement.dockWindow(false, width);
}

QSizeF getWindowSize(const TrayHelper &tray)
{
    return tray.windowManager().bounds().size();
}

}  // namespace ostrel
