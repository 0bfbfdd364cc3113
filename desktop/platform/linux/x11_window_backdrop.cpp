#include "desktop/platform/linux/x11_window_backdrop.h"

#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/window_backdrop_factory.h"

namespace ostrel {

QCoro::Task<void> X11WindowBackdrop::setWindowBrightness(bool dark)
{
    if (!m_window)
        co_return;
    X11Connection x11 = X11Connection::fromApplication();
    const QByteArray variant = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
    xcb_change_property(x11.handle(), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(m_window->winId()),
                        x11.atom("_GTK_THEME_VARIANT"), x11.atom("UTF8_STRING"), 8,
                        static_cast<uint32_t>(variant.size()), variant.constData());
    xcb_flush(x11.handle());
}

QCoro::Task<void> X11WindowBackdrop::setEffect(BackdropEffect, QColor, bool)
{
    // Nothing to initialise and nothing to draw: see the class comment.
    co_return;
}

std::unique_ptr<WindowBackdrop> createWindowBackdrop(QWindow &window)
{
    return std::make_unique<X11WindowBackdrop>(window);
}

}  // namespace ostrel
