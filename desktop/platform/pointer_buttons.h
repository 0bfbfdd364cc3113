#pragma once

namespace ostrel {

// Whether a pointer button is held anywhere on the desktop, also while another client (the
// window manager moving a window) has grabbed the pointer. False where the platform cannot
// tell.
bool pointerButtonsHeld();

}  // namespace ostrel
