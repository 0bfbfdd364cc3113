#pragma once

#include <QtGlobal>

namespace ostrel {

// The colours of one hue and chroma at every tone (L* 0 to 100).
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : m_hue(hue), m_chroma(chroma) {}
    quint32 tone(double t) const;
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;
    double m_chroma;
};

}  // namespace ostrel
