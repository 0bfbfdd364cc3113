#include "store/color.h"

namespace quarn {

QString colorSpaceName(ColorSpace space)
{
    switch (space) {
    case ColorSpace::sRGB: return QStringLiteral("sRGB");
    case ColorSpace::extendedSRGB: return QStringLiteral("extendedSRGB");
    case ColorSpace::displayP3: return QStringLiteral("displayP3");
    }
    return QString();
}

std::optional<ColorSpace> colorSpaceFromName(QStringView name)
{
    for (ColorSpace space : {ColorSpace::sRGB, ColorSpace::extendedSRGB, ColorSpace::displayP3}) {
        if (name == colorSpaceName(space))
            return space;
    }
    return std::nullopt;
}

Color Color::fromArgb32(qint64 argb)
{
    const auto channel = [argb](int shift) { return double((argb >> shift) & 255) / 255; };
    return Color{channel(24), channel(16), channel(8), channel(0), ColorSpace::sRGB};
}

QString Color::toString() const
{
    return QStringLiteral("Color(alpha: %1, red: %2, green: %3, blue: %4, colorSpace: %5)")
        .arg(QString::number(alpha, 'f', 4), QString::number(red, 'f', 4),
             QString::number(green, 'f', 4), QString::number(blue, 'f', 4),
             colorSpaceName(colorSpace));
}

size_t qHash(const Color &color, size_t seed)
{
    return qHashMulti(seed, color.alpha, color.red, color.green, color.blue,
                      static_cast<int>(color.colorSpace));
}

}  // namespace quarn
