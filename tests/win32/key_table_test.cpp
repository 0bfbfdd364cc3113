// The Windows key table (hid_virtual_keys.inc) and the X one (hid_keysyms.cpp) cover the same
// keys of the keyboard page, apart from the keys listed here that X names and Windows has no
// virtual key for. A key added to one table and not the other fails here.

#include "core/records/hotkey_keys.h"
#include "desktop/platform/linux/hid_keysyms.h"

#include <gtest/gtest.h>

#include <set>

namespace ostrel {
namespace {

// The usage ids of the Windows table; its second column is not read here.
std::set<int> windowsKeys()
{
    std::set<int> keys;
#define OSTREL_HID_VK(usage, vk) keys.insert(usage);
#include "desktop/platform/win32/hid_virtual_keys.inc"
#undef OSTREL_HID_VK
    return keys;
}

// Keys that X names and Windows cannot register: Power, keypad Equal (two of them), Open,
// Stop, Again, Undo, Cut, Copy, Paste, Find, Katakana, Hiragana, Zenkaku/Hankaku, SysReq,
// and the keypad's brackets and symbols.
const std::set<int> onlyOnX = {0x66, 0x67, 0x74, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E,
                               0x86, 0x92, 0x93, 0x94, 0x9A, 0xB6, 0xB7, 0xB8, 0xB9, 0xC4,
                               0xC5, 0xC6, 0xC7, 0xC9, 0xCB, 0xCC, 0xCE, 0xCF};

TEST(Win32KeyTable, CoversTheKeysOfTheXTableExceptThoseWindowsLacks)
{
    const std::set<int> windows = windowsKeys();
    for (int id = 0; id < 0x100; ++id) {
        const bool onX = keysymOfUsage(keyboardUsageCode(id)).has_value();
        const bool onWindows = windows.count(id) > 0;
        if (onlyOnX.count(id)) {
            EXPECT_TRUE(onX) << "listed as X only but X has no key: 0x" << std::hex << id;
            EXPECT_FALSE(onWindows) << "listed as X only but Windows has it: 0x" << std::hex
                                    << id;
        } else {
            EXPECT_EQ(onX, onWindows) << "usage 0x" << std::hex << id;
        }
    }
}

TEST(Win32KeyTable, ListsOnlyKeysThatHaveAName)
{
    for (const int id : windowsKeys())
        EXPECT_TRUE(keyboardKeyName(keyboardUsageCode(id)).has_value()) << std::hex << id;
}

}  // namespace
}  // namespace ostrel
