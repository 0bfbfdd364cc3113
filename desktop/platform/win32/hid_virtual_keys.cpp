#include "hid_virtual_keys.h"

#include <windows.h>

#include <array>

namespace ostrel::win32 {

namespace {

constexpr std::int64_t keyboardPageBase = std::int64_t(7) << 16;

// Usage ids 0x00 to 0xE7; 0 where Windows has no virtual key.
constexpr std::array<unsigned char, 0xE8> virtualKeys = [] {
    std::array<unsigned char, 0xE8> keys{};
#define OSTREL_HID_VK(usage, vk) keys[usage] = (vk);
#include "hid_virtual_keys.inc"
#undef OSTREL_HID_VK
    return keys;
}();

}  // namespace

std::optional<unsigned> virtualKeyOfUsage(std::int64_t usageCode)
{
    const std::int64_t usageId = usageCode - keyboardPageBase;
    if (usageId < 0 || usageId >= std::int64_t(virtualKeys.size()) || virtualKeys[usageId] == 0)
        return std::nullopt;
    return virtualKeys[usageId];
}

std::optional<unsigned> hotKeyModifierFlags(const HotkeyModifiers &modifiers)
{
    if (modifiers.capsLock || modifiers.fn)
        return std::nullopt;
    unsigned flags = MOD_NOREPEAT;
    if (modifiers.alt)
        flags |= MOD_ALT;
    if (modifiers.control)
        flags |= MOD_CONTROL;
    if (modifiers.shift)
        flags |= MOD_SHIFT;
    if (modifiers.meta)
        flags |= MOD_WIN;
    return flags;
}

}  // namespace ostrel::win32
