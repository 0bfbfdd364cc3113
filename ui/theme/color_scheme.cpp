#include "ui/theme/color_scheme.h"

#include "ui/theme/hct.h"
#include "ui/theme/tonal_palette.h"

#include <algorithm>

namespace ostrel {

ColorScheme buildColorScheme(quint32 seedArgb, Brightness brightness)
{
    const Hct seed = Hct::fromArgb(seedArgb);
    const TonalPalette p(seed.hue, std::max(48.0, seed.chroma));
    const TonalPalette s(seed.hue, 16.0);
    const TonalPalette e(25.0, 84.0);
    const TonalPalette n(0.0, 0.0);  // neutral and neutral variant alike: pure greys
    const bool dark = brightness == Brightness::dark;
    const auto pick = [dark](const TonalPalette &palette, double light, double darkTone) {
        return palette.tone(dark ? darkTone : light);
    };
    ColorScheme c;
    c.brightness = brightness;
    c.primary = pick(p, 40, 80);
    c.onPrimary = pick(p, 100, 20);
    c.primaryContainer = pick(p, 90, 30);
    c.onPrimaryContainer = pick(p, 10, 90);
    c.inversePrimary = pick(p, 80, 40);
    c.secondary = pick(s, 40, 80);
    c.onSecondary = pick(s, 100, 20);
    c.secondaryContainer = pick(s, 90, 30);
    c.onSecondaryContainer = pick(s, 10, 90);
    c.error = pick(e, 40, 80);
    c.onError = pick(e, 100, 20);
    c.errorContainer = pick(e, 90, 30);
    c.onErrorContainer = pick(e, 10, 90);
    c.surface = pick(n, 98, 6);
    c.onSurface = pick(n, 10, 90);
    c.surfaceVariant = pick(n, 90, 30);
    c.onSurfaceVariant = pick(n, 30, 80);
    c.surfaceDim = pick(n, 87, 6);
    c.surfaceBright = pick(n, 98, 24);
    c.surfaceContainerLowest = pick(n, 100, 4);
    c.surfaceContainerLow = pick(n, 96, 10);
    c.surfaceContainer = pick(n, 94, 12);
    c.surfaceContainerHigh = pick(n, 92, 17);
    c.surfaceContainerHighest = pick(n, 90, 22);
    c.inverseSurface = pick(n, 20, 90);
    c.inverseOnSurface = pick(n, 95, 20);
    c.outline = pick(n, 50, 60);
    c.outlineVariant = pick(n, 80, 30);
    c.shadow = n.tone(0);
    c.scrim = n.tone(0);
    return c;
}

QList<std::pair<QString, quint32>> ColorScheme::roles() const
{
#define OSTREL_ROLE(name) {QStringLiteral(#name), name}
    return {
        OSTREL_ROLE(primary), OSTREL_ROLE(onPrimary), OSTREL_ROLE(primaryContainer),
        OSTREL_ROLE(onPrimaryContainer), OSTREL_ROLE(inversePrimary), OSTREL_ROLE(secondary),
        OSTREL_ROLE(onSecondary), OSTREL_ROLE(secondaryContainer),
        OSTREL_ROLE(onSecondaryContainer), OSTREL_ROLE(error), OSTREL_ROLE(onError),
        OSTREL_ROLE(errorContainer), OSTREL_ROLE(onErrorContainer), OSTREL_ROLE(surface),
        OSTREL_ROLE(onSurface), OSTREL_ROLE(surfaceVariant), OSTREL_ROLE(onSurfaceVariant),
        OSTREL_ROLE(surfaceDim), OSTREL_ROLE(surfaceBright), OSTREL_ROLE(surfaceContainerLowest),
        OSTREL_ROLE(surfaceContainerLow), OSTREL_ROLE(surfaceContainer),
        OSTREL_ROLE(surfaceContainerHigh), OSTREL_ROLE(surfaceContainerHighest),
        OSTREL_ROLE(inverseSurface), OSTREL_ROLE(inverseOnSurface), OSTREL_ROLE(outline),
        OSTREL_ROLE(outlineVariant), OSTREL_ROLE(shadow), OSTREL_ROLE(scrim),
    };
#undef OSTREL_ROLE
}

}  // namespace ostrel
