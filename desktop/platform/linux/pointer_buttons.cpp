#include "desktop/platform/pointer_buttons.h"

#include "x11_connection.h"

#include <exception>

namespace ostrel {

bool pointerButtonsHeld()
{
    try {
        X11Connection x11 = X11Connection::fromApplication();
        const auto cookie = xcb_query_pointer(x11.handle(), x11.root());
        const auto reply = xcbReply(xcb_query_pointer_reply, x11.handle(), cookie);
        if (!reply)
            return false;
        constexpr quint16 buttons = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                    XCB_KEY_BUT_MASK_BUTTON_3;
        return (reply->mask & buttons) != 0;
    } catch (const std::exception &) {
        return false;  // not on X11: no window manager drag to wait for
    }
}

}  // namespace ostrel
