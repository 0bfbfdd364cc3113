#include "paste_keystroke.h"

namespace ostrel::win32 {

namespace {

INPUT key(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

std::vector<INPUT> pasteKeystrokeInputs(const std::function<bool(WORD virtualKey)> &isHeld)
{
    static constexpr WORD others[] = {VK_LSHIFT, VK_RSHIFT, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN};
    std::vector<WORD> released;
    for (const WORD other : others) {
        if (isHeld(other))
            released.push_back(other);
    }
    const bool controlHeld = isHeld(VK_LCONTROL) || isHeld(VK_RCONTROL);

    std::vector<INPUT> inputs;
    for (const WORD other : released)
        inputs.push_back(key(other, true));
    if (!controlHeld)
        inputs.push_back(key(VK_CONTROL, false));
    inputs.push_back(key('V', false));
    inputs.push_back(key('V', true));
    if (!controlHeld)
        inputs.push_back(key(VK_CONTROL, true));
    return inputs;
}

}  // namespace ostrel::win32
