#pragma once

#include <QString>

#include <optional>

namespace ostrel {

// The keys of the keyboard usage page (HID usage page 7) that a hotkey may use.
inline constexpr qint64 keyboardUsagePage = 7;

// The usage code of a keyboard usage id (page 7).
constexpr qint64 keyboardUsageCode(int usageId)
{
    return keyboardUsagePage * 65536 + usageId;
}

// The key's name ("KeyC", "Enter", "F5", "ControlLeft") when the usage code names a key of
// the keyboard page; none otherwise (reserved and error usages included).
std::optional<QString> keyboardKeyName(qint64 usageCode);

}  // namespace ostrel
