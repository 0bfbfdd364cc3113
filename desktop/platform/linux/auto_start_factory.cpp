#include "desktop/platform/auto_start_factory.h"

#include "desktop/autostart/auto_start_helper.h"

namespace ostrel {

std::unique_ptr<AutoStartControl> createAutoStart()
{
    return std::make_unique<AutoStartHelper>();
}

}  // namespace ostrel
