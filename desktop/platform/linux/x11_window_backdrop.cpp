#include "desktop/platform/linux/x11_window_backdrop.h"

#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/window_backdrop_factory.h"

#include <QVariant>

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

namespace {

// The window's declared property that its content reads for the colour behind everything.
constexpr char tintProperty[] = "backdropTint";

}  // namespace

QCoro::Task<void> X11WindowBackdrop::setEffect(BackdropEffect effect, QColor tint, bool)
{
    if (!m_window)
        co_return;
    X11Connection x11 = X11Connection::fromApplication();
    const xcb_atom_t blur = x11.atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
    const bool translucent = effect == BackdropEffect::Acrylic && tint.alpha() < 255
                             && m_window->format().alphaBufferSize() > 0
                             && x11.hasCompositingManager() && x11.rootAnnounces(blur);
    m_window->setProperty(tintProperty, translucent ? tint : QColor(Qt::transparent));

    const auto window = static_cast<xcb_window_t>(m_window->winId());
    if (translucent) {
        // No rectangles: the whole window.
        xcb_change_property(x11.handle(), XCB_PROP_MODE_REPLACE, window, blur, XCB_ATOM_CARDINAL,
                            32, 0, nullptr);
    } else {
        xcb_delete_property(x11.handle(), window, blur);
    }
    xcb_flush(x11.handle());
}

QColor X11WindowBackdrop::tint() const
{
    return m_window ? m_window->property(tintProperty).value<QColor>() : QColor(Qt::transparent);
}

std::unique_ptr<WindowBackdrop> createWindowBackdrop(QWindow &window)
{
    return std::make_unique<X11WindowBackdrop>(window);
}

}  // namespace ostrel
