#pragma once

// The Win32 calls behind the host channel, the backdrop and the appearance on Windows: each
// answers what one method of the channel needs. Free of Qt; every failure is a Win32Error.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel::win32 {

// The personalisation key whose values say whether the taskbar and the applications use the
// dark theme.
inline constexpr const wchar_t *personalizeKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Whether the taskbar uses the dark theme: "SystemUsesLightTheme" under `keyPath` in the
// current user's registry is 0. None when the value is missing (systems before the dark
// theme), which callers count as light.
std::optional<bool> isDarkTaskbar(const wchar_t *keyPath = personalizeKeyPath);
// Whether the applications should look dark: "AppsUseLightTheme" is 0; none when missing.
std::optional<bool> appsUseDarkTheme(const wchar_t *keyPath = personalizeKeyPath);

// Where the system keeps the user's notification switches: "ToastEnabled" under the push
// notifications key for all applications, "Enabled" under the settings key's subkey of each
// application user model id.
inline constexpr const wchar_t *pushNotificationsKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\PushNotifications";
inline constexpr const wchar_t *notificationSettingsKeyPath =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Notifications\\Settings";

// Whether the user lets the application show notifications: false only when one of the two
// switches is 0; a missing value is the system's default, on.
bool notificationsEnabledFor(const std::wstring &appUserModelId,
                             const wchar_t *pushKeyPath = pushNotificationsKeyPath,
                             const wchar_t *settingsKeyPath = notificationSettingsKeyPath);

// Whether high-contrast mode is on.
bool isHighContrast();

// The window's invisible frame margins, packed as packFrameMargins does.
std::uint32_t frameMarginsOf(HWND window);

// Moves the window's top-left corner to the physical position without activating it and
// without changing its size or its place in the z-order.
void moveWindowNoActivate(HWND window, POINT topLeft);

// Shows the window and brings it to the front with the keyboard focus.
void showAndActivate(HWND window);

// 0xRRGGBB as the COLORREF (0x00BBGGRR) that the DWM takes.
COLORREF colorRefOf(std::uint32_t rgb);

// The window border's colour (Windows 11); an older system refuses it with a Win32Error.
void setBorderColor(HWND window, std::uint32_t rgb);
// The dark or light title bar and frame.
void setDarkFrame(HWND window, bool dark);
// The system backdrop behind the window: the acrylic material of transient windows, or none.
// With the material, the frame reaches over the whole client area, so that the material shows
// wherever the window's content is translucent. An older system refuses it with a Win32Error.
void setAcrylicBackdrop(HWND window, bool acrylic);

// The name of the application whose window is in front: the FileDescription of its
// executable's version information, else the executable's file name without ".exe". None
// when no window is in front or its process cannot be asked (an elevated one).
std::optional<std::wstring> frontApplicationName();
// The same for one executable path.
std::wstring applicationNameOfExecutable(const std::wstring &path);

// Sends the paste keystroke (pasteKeystrokeInputs) to the application in front.
void sendPasteKeystroke();

// Whether a pointer button is held.
bool pointerButtonHeld();

}  // namespace ostrel::win32
