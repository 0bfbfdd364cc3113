#pragma once

#include "desktop/appearance/window_backdrop.h"

#include <QPointer>
#include <QWindow>

namespace ostrel {

// The X11 side of the window's look. The frame: the _GTK_THEME_VARIANT hint ("dark" or
// "light") that window managers read to draw a dark or light frame. The backdrop: the window
// stays opaque, its content drawing the theme's surface; there is no acrylic material to ask
// for, and an opaque window reads the same with or without a compositing manager.
// GUI thread only; fails with HostChannelError off the xcb platform.
class X11WindowBackdrop : public WindowBackdrop {
public:
    explicit X11WindowBackdrop(QWindow &window) : m_window(&window) {}

    QCoro::Task<void> setWindowBrightness(bool dark) override;
    QCoro::Task<void> setEffect(BackdropEffect effect, QColor tint, bool dark) override;

private:
    QPointer<QWindow> m_window;
};

}  // namespace ostrel
