#include "ui/models/list_measures.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

double previewHeightFor(double scaledFontSize, double lineHeightFactor)
{
    const double size = scaledFontSize > 0 ? scaledFontSize : 20.0;
    const double factor = lineHeightFactor > 0 ? lineHeightFactor : 1.0;
    return size * factor * 4;
}

int filesPerRowFor(double windowWidth, double previewHeight)
{
    const double per = previewHeight + 8;
    if (!(per > 0))
        return 1;
    const double fit = std::floor((windowWidth - 40) / per);
    return std::isfinite(fit) ? std::max(1, int(fit)) : 1;
}

}  // namespace ostrel
