#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

namespace quarn {

// The colour spaces of the UI toolkit's colour, stored by name.
enum class ColorSpace { sRGB, extendedSRGB, displayP3 };

// "sRGB", "extendedSRGB", "displayP3".
QString colorSpaceName(ColorSpace space);
std::optional<ColorSpace> colorSpaceFromName(QStringView name);

// The UI toolkit's colour at the store level (the store has no GUI types): components as
// reals from 0 to 1.
struct Color {
    double alpha = 1;
    double red = 0;
    double green = 0;
    double blue = 0;
    ColorSpace colorSpace = ColorSpace::sRGB;

    // A 32-bit ARGB integer, as the earlier stored form held it; sRGB.
    static Color fromArgb32(qint64 argb);

    QString toString() const;

    friend bool operator==(const Color &, const Color &) = default;
};

size_t qHash(const Color &color, size_t seed = 0);

// The stored form of a colour: a field record of five needed fields.
struct ColorRecord {
    double alpha = 0;
    double red = 0;
    double green = 0;
    double blue = 0;
    QString colorSpace;

    friend bool operator==(const ColorRecord &, const ColorRecord &) = default;
};

}  // namespace quarn
