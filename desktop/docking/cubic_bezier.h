#pragma once

namespace ostrel {

// The cubic-Bézier timing function as CSS defines its cubic-bezier() easing: the curve from
// (0, 0) to (1, 1) through the control points (x1, y1) and (x2, y2), read as progress y for
// elapsed time x. x1 and x2 lie in [0, 1], so the curve is a function of x.
class CubicBezier {
public:
    constexpr CubicBezier(double x1, double y1, double x2, double y2)
        : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2)
    {
    }

    // The progress at time t; t outside [0, 1] is clamped.
    double valueAt(double t) const;

private:
    double m_x1, m_y1, m_x2, m_y2;
};

}  // namespace ostrel
