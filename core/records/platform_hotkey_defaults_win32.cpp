#include "hotkey.h"

namespace ostrel {

const HotkeyDefaults &platformHotkeyDefaults()
{
    return windowsHotkeyDefaults();
}

}  // namespace ostrel
