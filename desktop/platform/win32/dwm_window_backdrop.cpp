// The window's look on Windows: the DWM's dark or light frame, and the acrylic system
// backdrop of transient windows behind the content (Windows 11; older systems refuse the
// attribute, and the failure reaches the caller). While the backdrop is on, the window draws
// the tint in place of its opaque surface (its `backdropTint` property, as on X11), so that
// the material shows through; without it, the surface stays opaque.

#include "desktop/platform/window_backdrop_factory.h"

#include "desktop/platform/win32/host_services.h"

#include <QColor>
#include <QPointer>
#include <QVariant>
#include <QWindow>

namespace ostrel {

namespace {

// The window's declared property that its content reads for the colour behind everything.
constexpr char tintProperty[] = "backdropTint";

class DwmWindowBackdrop final : public WindowBackdrop {
public:
    explicit DwmWindowBackdrop(QWindow &window) : m_window(&window) {}

    QCoro::Task<void> setWindowBrightness(bool dark) override
    {
        if (m_window)
            win32::setDarkFrame(handle(), dark);
        co_return;
    }

    QCoro::Task<void> setEffect(BackdropEffect effect, QColor tint, bool dark) override
    {
        if (!m_window)
            co_return;
        const bool acrylic = effect == BackdropEffect::Acrylic;
        // Opaque until the system has taken the backdrop: a refusal leaves it so.
        m_window->setProperty(tintProperty, QColor(Qt::transparent));
        win32::setDarkFrame(handle(), dark);
        win32::setAcrylicBackdrop(handle(), acrylic);
        if (acrylic && tint.alpha() < 255 && m_window->format().alphaBufferSize() > 0)
            m_window->setProperty(tintProperty, tint);
    }

private:
    HWND handle() const { return reinterpret_cast<HWND>(m_window->winId()); }

    QPointer<QWindow> m_window;
};

}  // namespace

std::unique_ptr<WindowBackdrop> createWindowBackdrop(QWindow &window)
{
    return std::make_unique<DwmWindowBackdrop>(window);
}

}  // namespace ostrel
