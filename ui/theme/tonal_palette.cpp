#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct.h"

namespace ostrel {

quint32 TonalPalette::tone(double t) const { return Hct::toArgb(m_hue, m_chroma, t); }

}  // namespace ostrel
