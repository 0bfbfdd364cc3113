#include "hotkey_keys.h"

#include <array>

namespace ostrel {

namespace {

// Usage ids 0x00 to 0xE7 of the keyboard page; nullptr for the error codes (0x00 to 0x03) and
// the reserved ranges (0xA5 to 0xAF, 0xDE and 0xDF).
constexpr std::array<const char *, 0xE8> keyNames = {
    nullptr, nullptr, nullptr, nullptr,
    // 0x04
    "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK",
    "KeyL", "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV",
    "KeyW", "KeyX", "KeyY", "KeyZ",
    // 0x1E
    "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Digit0",
    // 0x28
    "Enter", "Escape", "Backspace", "Tab", "Space", "Minus", "Equal", "BracketLeft",
    "BracketRight", "Backslash", "IntlHash", "Semicolon", "Quote", "Backquote", "Comma",
    "Period", "Slash", "CapsLock",
    // 0x3A
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    // 0x46
    "PrintScreen", "ScrollLock", "Pause", "Insert", "Home", "PageUp", "Delete", "End",
    "PageDown", "ArrowRight", "ArrowLeft", "ArrowDown", "ArrowUp",
    // 0x53
    "NumLock", "NumpadDivide", "NumpadMultiply", "NumpadSubtract", "NumpadAdd", "NumpadEnter",
    "Numpad1", "Numpad2", "Numpad3", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad8",
    "Numpad9", "Numpad0", "NumpadDecimal",
    // 0x64
    "IntlBackslash", "ContextMenu", "Power", "NumpadEqual",
    // 0x68
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24",
    // 0x74
    "Open", "Help", "Props", "Select", "Stop", "Again", "Undo", "Cut", "Copy", "Paste", "Find",
    "AudioVolumeMute", "AudioVolumeUp", "AudioVolumeDown",
    // 0x82
    "LockingCapsLock", "LockingNumLock", "LockingScrollLock", "NumpadComma", "NumpadEqualSign",
    // 0x87
    "IntlRo", "KanaMode", "IntlYen", "Convert", "NonConvert", "International6",
    "International7", "International8", "International9",
    // 0x90
    "Lang1", "Lang2", "Lang3", "Lang4", "Lang5", "Lang6", "Lang7", "Lang8", "Lang9",
    // 0x99
    "AltErase", "SysReq", "Cancel", "Clear", "Prior", "Return", "Separator", "Out", "Oper",
    "ClearAgain", "CrSel", "ExSel",
    // 0xA5 to 0xAF: reserved
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,
    // 0xB0
    "Numpad00", "Numpad000", "ThousandsSeparator", "DecimalSeparator", "CurrencyUnit",
    "CurrencySubunit", "NumpadParenLeft", "NumpadParenRight", "NumpadBraceLeft",
    "NumpadBraceRight", "NumpadTab", "NumpadBackspace",
    // 0xBC
    "NumpadA", "NumpadB", "NumpadC", "NumpadD", "NumpadE", "NumpadF",
    // 0xC2
    "NumpadXor", "NumpadCaret", "NumpadPercent", "NumpadLess", "NumpadGreater",
    "NumpadAmpersand", "NumpadDoubleAmpersand", "NumpadBar", "NumpadDoubleBar", "NumpadColon",
    "NumpadHash", "NumpadSpace", "NumpadAt", "NumpadExclamation",
    // 0xD0
    "NumpadMemoryStore", "NumpadMemoryRecall", "NumpadMemoryClear", "NumpadMemoryAdd",
    "NumpadMemorySubtract", "NumpadMemoryMultiply", "NumpadMemoryDivide", "NumpadSignChange",
    "NumpadClear", "NumpadClearEntry", "NumpadBinary", "NumpadOctal", "NumpadDecimalBase",
    "NumpadHexadecimal",
    // 0xDE, 0xDF: reserved
    nullptr, nullptr,
    // 0xE0
    "ControlLeft", "ShiftLeft", "AltLeft", "MetaLeft", "ControlRight", "ShiftRight", "AltRight",
    "MetaRight",
};

static_assert(keyNames[0x04] && keyNames[0x28] && keyNames[0x3A] && keyNames[0x68]
              && keyNames[0xA4] && !keyNames[0xA5] && !keyNames[0xAF] && keyNames[0xB0]
              && keyNames[0xDD] && !keyNames[0xDE] && keyNames[0xE0] && keyNames[0xE7]);

}  // namespace

std::optional<QString> keyboardKeyName(qint64 usageCode)
{
    if (usageCode < keyboardUsageCode(0) || usageCode >= keyboardUsageCode(int(keyNames.size())))
        return std::nullopt;
    const char *name = keyNames[size_t(usageCode - keyboardUsageCode(0))];
    if (!name)
        return std::nullopt;
    return QString::fromLatin1(name);
}

}  // namespace ostrel
