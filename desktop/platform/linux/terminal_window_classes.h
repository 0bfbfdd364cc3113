#pragma once

#include <QStringView>

namespace ostrel {

// The keystroke that makes a window paste the clipboard.
enum class PasteKeys {
    controlV,       // what nearly every program takes
    controlShiftV,  // a terminal: Ctrl+V goes to the program inside as a control character
};

// The paste keys of the window whose WM_CLASS holds this instance and class name: those of a
// terminal emulator for the common ones (matched on either name, without regard to case),
// Ctrl+V for every other window. The one place that knows the terminals.
PasteKeys pasteKeysForWindowClass(QStringView instance, QStringView className);
// The same for a Wayland window by its app id.
PasteKeys pasteKeysForAppId(QStringView appId);

}  // namespace ostrel
