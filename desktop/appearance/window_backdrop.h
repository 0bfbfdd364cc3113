#pragma once

#include <QColor>
#include <QCoro/QCoroTask>

namespace ostrel {

// What the window backdrop facility draws behind the window's content.
enum class BackdropEffect { None, Acrylic };

// The program window's backdrop and frame as the platform shows them. Calls may fail (an
// exception); GUI thread only. The window must outlive the object.
class WindowBackdrop {
public:
    virtual ~WindowBackdrop() = default;

    // The window manager's dark or light frame.
    virtual QCoro::Task<void> setWindowBrightness(bool dark) = 0;
    // Waits until the facility has finished its initialisation, then applies the effect with
    // its tint and the dark flag.
    virtual QCoro::Task<void> setEffect(BackdropEffect effect, QColor tint, bool dark) = 0;
};

}  // namespace ostrel
