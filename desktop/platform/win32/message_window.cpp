#include "message_window.h"

#include "win32_error.h"

namespace ostrel::win32 {

HWND createMessageWindow(const wchar_t *className, WNDPROC procedure, void *owner,
                         const char *what)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    // A second object finds the class registered already: that failure is expected.
    RegisterClassExW(&windowClass);
    const HWND window = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    if (!window)
        throw Win32Error(what, GetLastError());
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    return window;
}

void destroyMessageWindow(HWND window)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
}

}  // namespace ostrel::win32
