#pragma once

#include "desktop/appearance/window_backdrop.h"

#include <memory>

class QWindow;

namespace ostrel {

// The backdrop and frame of `window` on the platform the program runs on. The window must
// outlive the result.
std::unique_ptr<WindowBackdrop> createWindowBackdrop(QWindow &window);

}  // namespace ostrel
