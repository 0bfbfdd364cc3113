#pragma once

#include <optional>

namespace ostrel {

// The keyboard usage id (HID usage page 7) of a Qt key, as a US layout places it: letters,
// digits and their shifted symbols, the function, editing and arrow keys; the keypad's keys
// when `keypad` (Qt::KeypadModifier) is set. None for a modifier on its own or a key with no
// usage here.
std::optional<int> keyboardUsageOfQtKey(int qtKey, bool keypad);

}  // namespace ostrel
