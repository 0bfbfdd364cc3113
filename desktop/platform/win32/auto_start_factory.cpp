#include "desktop/platform/auto_start_factory.h"

#include "desktop/platform/win32/registry_auto_start.h"

namespace ostrel {

std::unique_ptr<AutoStartControl> createAutoStart()
{
    return std::make_unique<RegistryAutoStart>();
}

}  // namespace ostrel
