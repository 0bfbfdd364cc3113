#include "hid_keysyms.h"

#include "core/records/hotkey_keys.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

namespace ostrel {

namespace {

constexpr xcb_keysym_t none = 0;

// Usage ids 0x00 to 0xE7 of the keyboard page, in the order of the usage table.
constexpr std::array<xcb_keysym_t, 0xE8> keysyms = {
    none, none, none, none,
    // 0x04: letters
    XK_a, XK_b, XK_c, XK_d, XK_e, XK_f, XK_g, XK_h, XK_i, XK_j, XK_k, XK_l, XK_m, XK_n, XK_o,
    XK_p, XK_q, XK_r, XK_s, XK_t, XK_u, XK_v, XK_w, XK_x, XK_y, XK_z,
    // 0x1E: digits 1 to 9, then 0
    XK_1, XK_2, XK_3, XK_4, XK_5, XK_6, XK_7, XK_8, XK_9, XK_0,
    // 0x28
    XK_Return, XK_Escape, XK_BackSpace, XK_Tab, XK_space, XK_minus, XK_equal, XK_bracketleft,
    XK_bracketright, XK_backslash, XK_numbersign, XK_semicolon, XK_apostrophe, XK_grave,
    XK_comma, XK_period, XK_slash, XK_Caps_Lock,
    // 0x3A
    XK_F1, XK_F2, XK_F3, XK_F4, XK_F5, XK_F6, XK_F7, XK_F8, XK_F9, XK_F10, XK_F11, XK_F12,
    // 0x46
    XK_Print, XK_Scroll_Lock, XK_Pause, XK_Insert, XK_Home, XK_Prior, XK_Delete, XK_End,
    XK_Next, XK_Right, XK_Left, XK_Down, XK_Up,
    // 0x53: the keypad
    XK_Num_Lock, XK_KP_Divide, XK_KP_Multiply, XK_KP_Subtract, XK_KP_Add, XK_KP_Enter, XK_KP_1,
    XK_KP_2, XK_KP_3, XK_KP_4, XK_KP_5, XK_KP_6, XK_KP_7, XK_KP_8, XK_KP_9, XK_KP_0,
    XK_KP_Decimal,
    // 0x64: the key beside the left Shift on ISO keyboards gives < and >
    XK_less, XK_Menu, XF86XK_PowerOff, XK_KP_Equal,
    // 0x68
    XK_F13, XK_F14, XK_F15, XK_F16, XK_F17, XK_F18, XK_F19, XK_F20, XK_F21, XK_F22, XK_F23,
    XK_F24,
    // 0x74
    XF86XK_Open, XK_Help, none, XK_Select, XF86XK_Stop, XK_Redo, XK_Undo, XF86XK_Cut,
    XF86XK_Copy, XF86XK_Paste, XK_Find, XF86XK_AudioMute, XF86XK_AudioRaiseVolume,
    XF86XK_AudioLowerVolume,
    // 0x82: the locking keys act as the plain lock keys
    XK_Caps_Lock, XK_Num_Lock, XK_Scroll_Lock, XK_KP_Separator, XK_KP_Equal,
    // 0x87: the international keys as the Japanese layouts give them
    XK_backslash, XK_Hiragana_Katakana, XK_yen, XK_Henkan, XK_Muhenkan, XK_KP_Separator, none,
    none, none,
    // 0x90: the language keys as the Korean and Japanese layouts give them
    XK_Hangul, XK_Hangul_Hanja, XK_Katakana, XK_Hiragana, XK_Zenkaku_Hankaku, none, none, none,
    none,
    // 0x99
    none, XK_Sys_Req, XK_Cancel, XK_Clear, XK_Prior, XK_Return, XK_KP_Separator, none, none,
    none, none, none,
    // 0xA5 to 0xAF: reserved
    none, none, none, none, none, none, none, none, none, none, none,
    // 0xB0: keypad keys of special keyboards; only those that X names
    none, none, none, none, none, none, XK_parenleft, XK_parenright, XK_braceleft,
    XK_braceright, XK_KP_Tab, XK_BackSpace,
    // 0xBC
    none, none, none, none, none, none,
    // 0xC2
    none, none, XK_percent, XK_less, XK_greater, XK_ampersand, none, XK_bar, none, XK_colon,
    XK_numbersign, XK_KP_Space, XK_at, XK_exclam,
    // 0xD0
    none, none, none, none, none, none, none, none, XK_Clear, none, none, none, none, none,
    // 0xDE, 0xDF: reserved
    none, none,
    // 0xE0: the modifier keys themselves
    XK_Control_L, XK_Shift_L, XK_Alt_L, XK_Super_L, XK_Control_R, XK_Shift_R, XK_Alt_R,
    XK_Super_R,
};

}  // namespace

std::optional<xcb_keysym_t> keysymOfUsage(qint64 usageCode)
{
    if (!keyboardKeyName(usageCode))
        return std::nullopt;
    const qint64 usageId = usageCode - keyboardUsageCode(0);
    if (usageId < 0 || usageId >= qint64(keysyms.size()) || keysyms[usageId] == none)
        return std::nullopt;
    return keysyms[usageId];
}

}  // namespace ostrel
