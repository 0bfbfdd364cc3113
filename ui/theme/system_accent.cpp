#include "ui/theme/system_accent.h"

#include "desktop/appearance/system_appearance.h"
#include "ui/theme/color_scheme.h"

namespace ostrel {

QCoro::Task<std::optional<QColor>> resolveSystemAccentColor(SystemAppearance &appearance)
{
    try {
        const std::optional<QColor> palette = co_await appearance.dynamicPalettePrimary80();
        if (palette && palette->isValid())
            co_return palette;
    } catch (...) {
        // falls to the next step
    }
    std::optional<QColor> base;
    try {
        base = co_await appearance.dynamicAccentColor();
    } catch (...) {
        base.reset();
    }
    if (!base || !base->isValid()) {
        try {
            base = co_await appearance.systemThemeAccentColor();
        } catch (...) {
            base.reset();
        }
    }
    if (!base || !base->isValid())
        base = QColor::fromRgba(accentFallbackColor);
    const ColorScheme scheme = buildColorScheme(base->rgba(), Brightness::light);
    co_return std::optional<QColor>(QColor::fromRgba(scheme.primary));
}

}  // namespace ostrel
