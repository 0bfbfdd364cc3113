#pragma once

#include <QCoro/QCoroTask>

namespace ostrel {

// The main window as the desktop services that bring it up see it (the hotkey, the screen
// edge, a click on a toast). Implemented over the docking's show, hide and slide, the same
// path as a click on the tray icon. GUI thread only; the object must outlive the services it
// is given to.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    // Shows the window (or only focuses it when it is shown already).
    virtual QCoro::Task<void> showWindow() = 0;
    // Hides a shown window, shows a hidden one.
    virtual QCoro::Task<void> toggleWindow() = 0;
    // True while the window slides in or out.
    virtual bool isWindowAnimating() const = 0;
};

}  // namespace ostrel
