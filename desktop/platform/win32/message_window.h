#pragma once

// A message-only window of the calling thread, for system messages to an object of ours (hotkey
// presses, notification-area events): the window's user data points at the owner, which its
// procedure reads back. Free of Qt.

#include <windows.h>

namespace ostrel::win32 {

// Registers `className` with `procedure` (once per process) and makes the window. Fails with
// Win32Error, `what` leading its text, when the window cannot be made.
HWND createMessageWindow(const wchar_t *className, WNDPROC procedure, void *owner,
                         const char *what);

// Detaches the owner, so that a message still under way finds none, and destroys the window.
void destroyMessageWindow(HWND window);

}  // namespace ostrel::win32
