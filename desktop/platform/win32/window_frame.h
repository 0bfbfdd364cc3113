#pragma once

// The arithmetic between the window's rectangle, its visible frame and the logical positions
// the program works in. Free of Qt.

#include <windows.h>

#include <cstdint>

namespace ostrel::win32 {

// The invisible margins between the window's rectangle (GetWindowRect) and its visible frame
// (DWMWA_EXTENDED_FRAME_BOUNDS), physical pixels, one byte each: bits 0-7 left, 8-15 top,
// 16-23 right, 24-31 bottom. A margin is clamped to 0..255: a frame that pokes out of the
// window (negative) counts as none, and a wider one cannot be told in a byte.
std::uint32_t packFrameMargins(const RECT &window, const RECT &visibleFrame);

// The physical pixel of a logical position at a pixel ratio, rounded to the nearest pixel.
// A ratio that is not a positive number counts as 1.
POINT physicalPosition(double x, double y, double scaleFactor);

}  // namespace ostrel::win32
