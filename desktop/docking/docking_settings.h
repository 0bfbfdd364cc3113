#pragma once

#include <functional>

namespace ostrel {

// The settings the docking reads at the moment it needs them (the current SettingsState, or
// their defaults while the interface is not mounted).
struct DockingSettings {
    std::function<bool()> windowOnRight;
    std::function<bool()> slideAnimation;
    std::function<bool()> keepOnTop;
};

}  // namespace ostrel
