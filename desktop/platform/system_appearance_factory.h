#pragma once

#include "desktop/appearance/system_appearance.h"

#include <memory>

namespace ostrel {

// The desktop's look as the platform the program runs on publishes it.
std::unique_ptr<SystemAppearance> createSystemAppearance();

}  // namespace ostrel
