#include "desktop/appearance/window_theme.h"

#include "core/ports/host_channel.h"

#include <exception>

namespace ostrel {

QCoro::Task<void> applyWindowBrightness(bool dark, WindowBackdrop &backdrop, HostChannel &host)
{
    co_await backdrop.setWindowBrightness(dark);
    const std::optional<bool> highContrast = co_await host.isHighContrast();
    const bool backdropOn = !highContrast.value_or(false);
    const BackdropEffect effect = backdropOn ? BackdropEffect::Acrylic : BackdropEffect::None;
    const QColor tint = !backdropOn ? QColor::fromRgba(0x00000000u)
                        : dark      ? QColor::fromRgba(0xCC222222u)
                                    : QColor::fromRgba(0x22DDDDDDu);
    co_await backdrop.setEffect(effect, tint, dark);
    try {
        co_await host.setDmwBorderColor(dark ? 0x616161 : 0xB3B3B3);
    } catch (const std::exception &) {
        // The border is a nicety; a host that cannot set it changes nothing else.
    }
}

}  // namespace ostrel
