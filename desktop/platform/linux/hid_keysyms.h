#pragma once

#include <QtGlobal>

#include <xcb/xcb.h>

#include <optional>

namespace ostrel {

// The X key symbol that a key of the keyboard usage page (HID page 7) gives in the usual
// layouts without Shift: the usage names a physical key, X grabs a key code, and the key
// symbol is the bridge between them through the server's keyboard map. Letters give their
// lower-case symbol, keypad digits their Num Lock symbol. None for a usage code outside the
// page, a reserved usage, and the few keys that X has no symbol for.
std::optional<xcb_keysym_t> keysymOfUsage(qint64 usageCode);

}  // namespace ostrel
