#pragma once

#include "core/ports/settings_notifier_effects.h"

namespace ostrel {

// Starting the program at logon through the current user's Run key: the value named after
// the application as its executable's version information gives it, holding the executable's
// quoted path and " /startup" (setRunValue). Logs on "AutoStartHelper". GUI thread only.
class RegistryAutoStart : public AutoStartControl {
public:
    // True when the value is in line with `enabled`; false after a failure, logged as
    // "Failed to save auto start in registry". A failure to read the application's name
    // is not caught here.
    bool setAutoStart(bool enabled) override;
};

}  // namespace ostrel
