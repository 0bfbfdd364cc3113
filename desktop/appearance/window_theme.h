#pragma once

#include "desktop/appearance/window_backdrop.h"

#include <QCoro/QCoroTask>

namespace ostrel {

class HostChannel;

// The window's frame, backdrop and border follow the interface's brightness: a dark or light
// frame; an acrylic backdrop tinted 0xCC222222 (dark) or 0x22DDDDDD (light), or no backdrop and
// a fully transparent colour while high contrast is on (a null answer counts as off); then the
// border colour 0x616161 (dark) or 0xB3B3B3 (light). Failures of the frame, the high-contrast
// question and the backdrop reach the caller; the border's are ignored.
QCoro::Task<void> applyWindowBrightness(bool dark, WindowBackdrop &backdrop, HostChannel &host);

}  // namespace ostrel
