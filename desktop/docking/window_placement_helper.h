#pragma once

#include "core/ports/settings_notifier_effects.h"

#include <QCoro/QCoroTask>
#include <QSizeF>

#include <optional>

namespace ostrel {

class SettingsStore;
class TrayHelper;

// Docks the window at the stored side ("window_side") and stores its width ("window_width").
// It is the settings' WindowDocking effect: the side's setter saves the side, then docks.
// The settings store (the persistence service's) and the tray helper must outlive it. GUI thread only.
class WindowPlacementHelper : public WindowDocking {
public:
    WindowPlacementHelper(SettingsStore &settings, TrayHelper &tray);

    // Docks at the stored side with the given width, or the current one; nothing when the
    // window is docked there already. Failures reach the caller.
    QCoro::Task<void> dockWindow(bool animate, std::optional<double> width);
    QCoro::Task<void> dockWindow(bool animate) override { return dockWindow(animate, std::nullopt); }
    // Stores size.width under "window_width".
    QCoro::Task<void> rememberWindowWidth(QSizeF size);
    // The stored "window_width", if any.
    std::optional<double> storedWindowWidth() const;

private:
    SettingsStore &m_settings;
    TrayHelper &m_tray;
};

// The first placement of a run: docks with the stored width (400 when none is stored) at the
// stored side, not animated.
QCoro::Task<void> applyInitialPlacement(WindowPlacementHelper &placement);

// Width and height of the window's current bounds.
QSizeF getWindowSize(const TrayHelper &tray);

}  // namespace ostrel
