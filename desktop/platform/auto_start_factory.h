#pragma once

#include "core/ports/settings_notifier_effects.h"

#include <memory>

namespace ostrel {

// Starting the program at logon, the platform's way (an XDG autostart entry, the Run key).
std::unique_ptr<AutoStartControl> createAutoStart();

}  // namespace ostrel
