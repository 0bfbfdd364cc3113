#include "cubic_bezier.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// One coordinate of the curve at parameter s, with the end points 0 and 1.
double coordinate(double s, double p1, double p2)
{
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double slope(double s, double p1, double p2)
{
    const double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

double CubicBezier::valueAt(double t) const
{
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0 || t == 1)
        return t;
    // Solve x(s) = t: Newton's steps from s = t, then bisection where the slope is too flat
    // for them (x(s) rises monotonically, so the bracket [0, 1] always holds the root).
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(s, m_x1, m_x2) - t;
        if (std::abs(error) < 1e-9)
            return coordinate(s, m_y1, m_y2);
        const double d = slope(s, m_x1, m_x2);
        if (std::abs(d) < 1e-6)
            break;
        s -= error / d;
    }
    double low = 0, high = 1;
    s = t;
    for (int i = 0; i < 60; ++i) {
        const double x = coordinate(s, m_x1, m_x2);
        if (std::abs(x - t) < 1e-9)
            break;
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    return coordinate(s, m_y1, m_y2);
}

}  // namespace ostrel
