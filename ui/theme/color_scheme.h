#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <utility>

namespace ostrel {

enum class Brightness { light, dark };

// The colour roles the interface draws with, as opaque 32-bit ARGB.
struct ColorScheme {
    Brightness brightness = Brightness::light;
    quint32 primary = 0, onPrimary = 0, primaryContainer = 0, onPrimaryContainer = 0;
    quint32 inversePrimary = 0;
    quint32 secondary = 0, onSecondary = 0, secondaryContainer = 0, onSecondaryContainer = 0;
    quint32 error = 0, onError = 0, errorContainer = 0, onErrorContainer = 0;
    quint32 surface = 0, onSurface = 0, surfaceVariant = 0, onSurfaceVariant = 0;
    quint32 surfaceDim = 0, surfaceBright = 0;
    quint32 surfaceContainerLowest = 0, surfaceContainerLow = 0, surfaceContainer = 0;
    quint32 surfaceContainerHigh = 0, surfaceContainerHighest = 0;
    quint32 inverseSurface = 0, inverseOnSurface = 0;
    quint32 outline = 0, outlineVariant = 0, shadow = 0, scrim = 0;

    // Role name ("surfaceContainerHigh") and value, in declaration order; the fixture and the
    // theme object read the roles by these names.
    QList<std::pair<QString, quint32>> roles() const;

    friend bool operator==(const ColorScheme &, const ColorScheme &) = default;
};

// The scheme of a seed: the primary palette keeps the seed's hue with a chroma of at least 48
// (so that a muted seed still gives a clear accent), secondary the hue at chroma 16, the error
// palette hue 25 at chroma 84, and the neutrals are pure greys (chroma 0), so that the
// surfaces carry no tint of the seed. Tones follow the Material 3 table: primary 40 / 80,
// surface 98 / 6 and so on.
ColorScheme buildColorScheme(quint32 seedArgb, Brightness brightness);

}  // namespace ostrel
