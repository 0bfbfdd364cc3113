// The window's look on Windows: the DWM's dark or light frame, and the acrylic system
// backdrop of transient windows behind the content (Windows 11; older systems refuse the
// attribute, and the failure reaches the caller, which keeps the opaque surface).

#include "desktop/platform/window_backdrop_factory.h"

#include "desktop/platform/win32/host_services.h"

#include <QPointer>
#include <QWindow>

namespace ostrel {

namespace {

class DwmWindowBackdrop final : public WindowBackdrop {
public:
    explicit DwmWindowBackdrop(QWindow &window) : m_window(&window) {}

    QCoro::Task<void> setWindowBrightness(bool dark) override
    {
        if (m_window)
            win32::setDarkFrame(handle(), dark);
        co_return;
    }

    // The tint is the window's own surface colour, drawn by its content over the backdrop.
    QCoro::Task<void> setEffect(BackdropEffect effect, QColor, bool dark) override
    {
        if (!m_window)
            co_return;
        win32::setDarkFrame(handle(), dark);
        win32::setAcrylicBackdrop(handle(), effect == BackdropEffect::Acrylic);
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
