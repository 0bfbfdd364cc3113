#pragma once

// Toasts through the notification area's balloon: Shell_NotifyIconW with NIF_INFO, which
// Windows 10 and 11 show as a toast and keep in the action centre. It needs no WinRT, which
// MinGW does not offer. Free of Qt.
//
// The balloon hangs on a notification-area icon of its own (the program's tray icon belongs
// to the toolkit): added with the first balloon, removed when the balloon is clicked, times
// out or is cancelled, so that it is in the notification area only while a toast is. A new
// balloon replaces the one before (one icon, one balloon). A message-only window of its own
// receives the icon's messages. Such a window misses the taskbar's "TaskbarCreated"
// broadcast: a balloon that the shell refuses is tried once more with the icon added again,
// which covers a taskbar that restarted since.
//
// The thread that made the object must use it and run a message loop; the click callback
// runs inside that loop's dispatch.

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

namespace ostrel::win32 {

class NotifyBalloon {
public:
    // The shell's call: Shell_NotifyIconW by default; tests record the calls instead.
    using ShellCall = std::function<BOOL(DWORD message, NOTIFYICONDATAW *data)>;
    // The payload of the balloon that was clicked.
    using Clicked = std::function<void(const std::wstring &payload)>;

    // The message the icon sends to the window; its lParam holds the event (NIN_...) in the
    // low word and the icon's id in the high word (NOTIFYICON_VERSION_4).
    static constexpr UINT callbackMessage = WM_APP + 0x4E;
    static constexpr UINT iconId = 1;

    // `tip`: the icon's tooltip (the application's name); `icon`: shown in the notification
    // area and as the balloon's large icon, owned by the caller, may be null (the system's
    // application icon). Fails with Win32Error when the window cannot be made.
    NotifyBalloon(std::wstring tip, HICON icon, Clicked onClicked,
                  ShellCall shell = &Shell_NotifyIconW);
    ~NotifyBalloon();
    NotifyBalloon(const NotifyBalloon &) = delete;
    NotifyBalloon &operator=(const NotifyBalloon &) = delete;

    // Shows `body` (cut to what a balloon holds), with the system's notification sound unless
    // `silent`, replacing the balloon before. Fails with std::runtime_error when the shell
    // refuses it.
    void show(const std::wstring &body, bool silent, std::wstring payload);
    // Removes the balloon still shown, with its icon; nothing when none is.
    void cancel();

    bool iconShown() const { return m_iconAdded; }
    HWND handle() const { return m_window; }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void handleIconEvent(UINT event);
    bool showOnce(const std::wstring &body, bool silent);
    NOTIFYICONDATAW iconData() const;
    void addIcon();
    void removeIcon();

    std::wstring m_tip;
    HICON m_icon;
    Clicked m_onClicked;
    ShellCall m_shell;
    HWND m_window = nullptr;
    bool m_iconAdded = false;
    std::wstring m_payload;
};

// An icon from the bytes of a PNG file, at the system's large icon size; null when the file
// cannot be read or is no image the system decodes. The caller destroys it (DestroyIcon).
HICON iconFromPngFile(const std::wstring &path);

}  // namespace ostrel::win32
