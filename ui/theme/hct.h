#pragma once

#include <QtGlobal>

namespace ostrel {

// A colour as hue, chroma and tone: the hue and chroma of the CAM16 colour appearance model
// (under the standard sRGB viewing conditions: D65, average surround, a mid-grey background),
// and tone as CIE L*. Tone is what tells light from dark regardless of hue, so a tone table
// gives the same contrast for any seed.
struct Hct {
    double hue = 0;     // degrees, [0, 360)
    double chroma = 0;  // >= 0
    double tone = 0;    // L*, [0, 100]

    static Hct fromArgb(quint32 argb);
    // The opaque sRGB colour with this hue and tone whose chroma is the one asked for, or the
    // largest that sRGB holds at that hue and tone when it holds less. Tones at 0 and 100, or a
    // chroma of 0, give pure greys.
    static quint32 toArgb(double hue, double chroma, double tone);
};

// The CAM16 correlates of an sRGB colour, for tests and for the tone of a colour.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;  // lightness
    static Cam16 fromArgb(quint32 argb);
};

// CIE L* of an sRGB colour, and the pure grey of an L*.
double lstarFromArgb(quint32 argb);
quint32 argbFromLstar(double lstar);

}  // namespace ostrel
