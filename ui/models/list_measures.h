#pragma once

namespace ostrel {

// The height of four lines of body text: the scaled font size (20 when the theme gives none)
// times the line-height factor (1 when none), times four.
double previewHeightFor(double scaledFontSize, double lineHeightFactor);

// How many file tiles fit in one card row: at least 1.
int filesPerRowFor(double windowWidth, double previewHeight);

}  // namespace ostrel
