#pragma once

#include "desktop/appearance/window_backdrop.h"

#include <QPointer>
#include <QWindow>

namespace ostrel {

// The X11 side of the window's look. The frame: the _GTK_THEME_VARIANT hint ("dark" or
// "light") that window managers read to draw a dark or light frame. The backdrop: X11 has no
// acrylic material, so while a compositing manager runs that blurs what is behind a window
// (it announces the blur-behind hint, _KDE_NET_WM_BLUR_BEHIND_REGION, on the root) and the
// window has an alpha channel, the window itself turns translucent: its declared
// `backdropTint` property takes the tint, which the window draws in place of its opaque
// surface, and the hint asks for the whole window to be blurred. Otherwise the tint is
// transparent, meaning opaque, and the hint is removed: without a compositor what is behind
// would show as black, and a compositor that does not blur would put the desktop's own detail
// right behind the text, at the light tint's 13 % (no acrylic at all). With no effect asked
// for (high contrast), likewise. The compositor is looked for at each call: one that starts or
// ends later counts from the next change of the look.
// GUI thread only; fails with HostChannelError off the xcb platform.
class X11WindowBackdrop : public WindowBackdrop {
public:
    explicit X11WindowBackdrop(QWindow &window) : m_window(&window) {}

    QCoro::Task<void> setWindowBrightness(bool dark) override;
    QCoro::Task<void> setEffect(BackdropEffect effect, QColor tint, bool dark) override;

    // The tint the window was last given; transparent while it is opaque.
    QColor tint() const;

private:
    QPointer<QWindow> m_window;
};

}  // namespace ostrel
