#include "ui/controllers/qt_key_usage.h"

#include <Qt>

#include <utility>

namespace ostrel {

namespace {

// Qt key, usage id.
constexpr std::pair<int, int> mainKeys[] = {
    {Qt::Key_Return, 0x28}, {Qt::Key_Escape, 0x29}, {Qt::Key_Backspace, 0x2A},
    {Qt::Key_Tab, 0x2B}, {Qt::Key_Backtab, 0x2B}, {Qt::Key_Space, 0x2C},
    {Qt::Key_Minus, 0x2D}, {Qt::Key_Underscore, 0x2D}, {Qt::Key_Equal, 0x2E},
    {Qt::Key_Plus, 0x2E}, {Qt::Key_BracketLeft, 0x2F}, {Qt::Key_BraceLeft, 0x2F},
    {Qt::Key_BracketRight, 0x30}, {Qt::Key_BraceRight, 0x30}, {Qt::Key_Backslash, 0x31},
    {Qt::Key_Bar, 0x31}, {Qt::Key_Semicolon, 0x33}, {Qt::Key_Colon, 0x33},
    {Qt::Key_Apostrophe, 0x34}, {Qt::Key_QuoteDbl, 0x34}, {Qt::Key_QuoteLeft, 0x35},
    {Qt::Key_AsciiTilde, 0x35}, {Qt::Key_Comma, 0x36}, {Qt::Key_Less, 0x36},
    {Qt::Key_Period, 0x37}, {Qt::Key_Greater, 0x37}, {Qt::Key_Slash, 0x38},
    {Qt::Key_Question, 0x38}, {Qt::Key_CapsLock, 0x39},
    {Qt::Key_Print, 0x46}, {Qt::Key_ScrollLock, 0x47}, {Qt::Key_Pause, 0x48},
    {Qt::Key_Insert, 0x49}, {Qt::Key_Home, 0x4A}, {Qt::Key_PageUp, 0x4B},
    {Qt::Key_Delete, 0x4C}, {Qt::Key_End, 0x4D}, {Qt::Key_PageDown, 0x4E},
    {Qt::Key_Right, 0x4F}, {Qt::Key_Left, 0x50}, {Qt::Key_Down, 0x51}, {Qt::Key_Up, 0x52},
    {Qt::Key_NumLock, 0x53}, {Qt::Key_Enter, 0x58}, {Qt::Key_Menu, 0x65},
    // The shifted digits of a US layout.
    {Qt::Key_Exclam, 0x1E}, {Qt::Key_At, 0x1F}, {Qt::Key_NumberSign, 0x20},
    {Qt::Key_Dollar, 0x21}, {Qt::Key_Percent, 0x22}, {Qt::Key_AsciiCircum, 0x23},
    {Qt::Key_Ampersand, 0x24}, {Qt::Key_Asterisk, 0x25}, {Qt::Key_ParenLeft, 0x26},
    {Qt::Key_ParenRight, 0x27},
};

constexpr std::pair<int, int> keypadKeys[] = {
    {Qt::Key_Slash, 0x54}, {Qt::Key_Asterisk, 0x55}, {Qt::Key_Minus, 0x56},
    {Qt::Key_Plus, 0x57}, {Qt::Key_Enter, 0x58}, {Qt::Key_Return, 0x58},
    {Qt::Key_Period, 0x63}, {Qt::Key_Comma, 0x85}, {Qt::Key_Equal, 0x67},
};

}  // namespace

std::optional<int> keyboardUsageOfQtKey(int qtKey, bool keypad)
{
    if (keypad) {
        if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
            return 0x59 + (qtKey - Qt::Key_1);
        if (qtKey == Qt::Key_0)
            return 0x62;
        for (const auto &[key, usage] : keypadKeys)
            if (key == qtKey)
                return usage;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 0x04 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_1 && qtKey <= Qt::Key_9)
        return 0x1E + (qtKey - Qt::Key_1);
    if (qtKey == Qt::Key_0)
        return 0x27;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 0x3A + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_F13 && qtKey <= Qt::Key_F24)
        return 0x68 + (qtKey - Qt::Key_F13);
    for (const auto &[key, usage] : mainKeys)
        if (key == qtKey)
            return usage;
    return std::nullopt;
}

}  // namespace ostrel
