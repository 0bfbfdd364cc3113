#include "desktop/platform/desktop_session.h"
#include "desktop/platform/global_hotkeys.h"
#include "desktop/platform/linux/portal_global_shortcuts.h"
#include "desktop/platform/linux/x11_global_hotkeys.h"

namespace ostrel {

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    // On XWayland a key grab fires only while an X11 window has the focus: the desktop's
    // shortcuts portal where it has one, the grabs where it has none.
    if (currentDesktopSession().wayland)
        return std::make_unique<PortalGlobalShortcuts>(std::make_unique<X11GlobalHotkeys>());
    return std::make_unique<X11GlobalHotkeys>();
}

}  // namespace ostrel
