#include "window_frame.h"

#include <algorithm>
#include <cmath>

namespace ostrel::win32 {

namespace {

std::uint32_t marginByte(LONG margin)
{
    return std::uint32_t(std::clamp<LONG>(margin, 0, 255));
}

}  // namespace

std::uint32_t packFrameMargins(const RECT &window, const RECT &visibleFrame)
{
    return marginByte(visibleFrame.left - window.left)
           | marginByte(visibleFrame.top - window.top) << 8
           | marginByte(window.right - visibleFrame.right) << 16
           | marginByte(window.bottom - visibleFrame.bottom) << 24;
}

POINT physicalPosition(double x, double y, double scaleFactor)
{
    const double scale = std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0;
    POINT at;
    at.x = LONG(std::lround(x * scale));
    at.y = LONG(std::lround(y * scale));
    return at;
}

}  // namespace ostrel::win32
