#pragma once

// From a hotkey's key and modifiers to what RegisterHotKey takes. Free of Qt.

#include <cstdint>
#include <optional>

namespace ostrel::win32 {

// The virtual key that a key of the keyboard usage page (HID page 7) gives; none for a usage
// code outside the page, a reserved usage, and the keys that Windows has no virtual key for
// (Cut, Copy, Paste, Undo, Find, Power and the like).
std::optional<unsigned> virtualKeyOfUsage(std::int64_t usageCode);

// The modifiers of a hotkey, one flag each.
struct HotkeyModifiers {
    bool alt = false;
    bool capsLock = false;
    bool control = false;
    bool fn = false;
    bool meta = false;
    bool shift = false;
};

// The MOD_ flags for RegisterHotKey, MOD_NOREPEAT included (a held key does not repeat);
// none when a modifier has no hotkey flag (Caps Lock and Fn cannot be part of a Windows
// hotkey).
std::optional<unsigned> hotKeyModifierFlags(const HotkeyModifiers &modifiers);

}  // namespace ostrel::win32
