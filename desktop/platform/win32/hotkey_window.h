#pragma once

// The system's global hotkeys for one thread: a message-only window of its own that holds the
// RegisterHotKey registrations and receives their WM_HOTKEY messages. A window and not the
// thread's queue: the modal loops of menus and of a window being moved drop thread messages,
// but dispatch a window's. Free of Qt.
//
// The thread that made the object must use it and run a message loop; the callback runs
// inside that loop's dispatch.

#include <windows.h>

#include <functional>
#include <map>

namespace ostrel::win32 {

class HotkeyWindow {
public:
    using Pressed = std::function<void(int id)>;

    // Fails with Win32Error when the window cannot be made.
    explicit HotkeyWindow(Pressed onPressed);
    ~HotkeyWindow();
    HotkeyWindow(const HotkeyWindow &) = delete;
    HotkeyWindow &operator=(const HotkeyWindow &) = delete;

    // A fresh id for a registration with the MOD_ flags and the virtual key. Fails with
    // Win32Error when the system refuses the combination (another registration, this
    // program's own included, holds it: ERROR_HOTKEY_ALREADY_REGISTERED).
    int add(unsigned modifierFlags, unsigned virtualKey);
    // Releases one registration; an unknown id is no failure.
    void remove(int id);
    void removeAll();

    HWND handle() const { return m_window; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    int nextId();

    Pressed m_onPressed;
    HWND m_window = nullptr;
    std::map<int, bool> m_ids;
    int m_lastId = 0;
};

}  // namespace ostrel::win32
