#pragma once

// The paste keystroke that goes to the application in front through SendInput. Free of Qt.

#include <windows.h>

#include <functional>
#include <vector>

namespace ostrel::win32 {

// The inputs for Ctrl+V as the application in front must see it. The user may still hold
// the hotkey's own keys (Ctrl+Shift+V): a held Shift, Alt or Windows key would turn the
// keystroke into another one, so each is let go first. They are not pressed again after: the
// user lets them go anyway, and one pressed again after the user did would stay down. A held
// Ctrl is used as it is. `isHeld` answers for a left or right virtual key (GetAsyncKeyState).
std::vector<INPUT> pasteKeystrokeInputs(const std::function<bool(WORD virtualKey)> &isHeld);

}  // namespace ostrel::win32
