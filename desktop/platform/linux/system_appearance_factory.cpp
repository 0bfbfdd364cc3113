#include "desktop/platform/system_appearance_factory.h"

#include "desktop/platform/linux/portal_appearance.h"

namespace ostrel {

std::unique_ptr<SystemAppearance> createSystemAppearance()
{
    return std::make_unique<PortalAppearance>();
}

}  // namespace ostrel
