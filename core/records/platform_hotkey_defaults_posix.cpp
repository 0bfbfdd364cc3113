#include "hotkey.h"

namespace ostrel {

// The X11 desktops: keys that their terminals and window managers leave free.
const HotkeyDefaults &platformHotkeyDefaults()
{
    return linuxHotkeyDefaults();
}

}  // namespace ostrel
