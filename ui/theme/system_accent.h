#pragma once

#include <QColor>
#include <QCoro/QCoroTask>

#include <optional>

namespace ostrel {

class SystemAppearance;

// The colour the platform offers when nothing else is found.
inline constexpr quint32 accentFallbackColor = 0xFF007AFF;

// The system accent colour, never failing: the dynamic palette's primary tone 80 as it is;
// else the light scheme's primary derived from the desktop's accent colour, from its colour
// theme's, or from 0xFF007AFF, each step taken when the one before fails or finds nothing.
QCoro::Task<std::optional<QColor>> resolveSystemAccentColor(SystemAppearance &appearance);

}  // namespace ostrel
