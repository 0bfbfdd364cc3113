#include "host_services.h"

#include "paste_keystroke.h"
#include "version_info.h"
#include "win32_error.h"
#include "window_frame.h"

#include <dwmapi.h>

#include <vector>

namespace ostrel::win32 {

namespace {

// DWM window attributes newer than the MinGW headers; the values are the platform's.
constexpr DWORD dwmUseImmersiveDarkMode = 20;
constexpr DWORD dwmBorderColor = 34;
constexpr DWORD dwmSystemBackdropType = 38;
constexpr DWORD dwmBackdropNone = 1;
constexpr DWORD dwmBackdropTransientWindow = 3;

void checkResult(HRESULT result, const std::string &what)
{
    if (FAILED(result))
        throw Win32Error(what, DWORD(result));
}

std::optional<DWORD> userDword(const wchar_t *keyPath, const wchar_t *name)
{
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, keyPath, name, RRF_RT_REG_DWORD,
                                        nullptr, &value, &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    checkStatus(status, "Could not read the personalisation settings");
    return value;
}

std::wstring versionString(const std::wstring &path, const wchar_t *field)
{
    // A program without version information still has a name: its file's.
    try {
        return versionStringOf(path, field);
    } catch (const std::exception &) {
        return {};
    }
}

}  // namespace

std::optional<bool> isDarkTaskbar(const wchar_t *keyPath)
{
    const std::optional<DWORD> light = userDword(keyPath, L"SystemUsesLightTheme");
    return light ? std::optional<bool>(*light == 0) : std::nullopt;
}

std::optional<bool> appsUseDarkTheme(const wchar_t *keyPath)
{
    const std::optional<DWORD> light = userDword(keyPath, L"AppsUseLightTheme");
    return light ? std::optional<bool>(*light == 0) : std::nullopt;
}

bool notificationsEnabledFor(const std::wstring &appUserModelId, const wchar_t *pushKeyPath,
                             const wchar_t *settingsKeyPath)
{
    if (userDword(pushKeyPath, L"ToastEnabled") == DWORD(0))
        return false;
    const std::wstring application = std::wstring(settingsKeyPath) + L"\\" + appUserModelId;
    return userDword(application.c_str(), L"Enabled") != DWORD(0);
}

bool isHighContrast()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    if (!SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0))
        throw Win32Error("Could not read the high-contrast setting", GetLastError());
    return (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

std::uint32_t frameMarginsOf(HWND window)
{
    RECT outer;
    if (!GetWindowRect(window, &outer))
        throw Win32Error("Could not read the window's rectangle", GetLastError());
    RECT visible;
    checkResult(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &visible,
                                      sizeof(visible)),
                "Could not read the window's frame");
    return packFrameMargins(outer, visible);
}

void moveWindowNoActivate(HWND window, POINT topLeft)
{
    if (!SetWindowPos(window, nullptr, topLeft.x, topLeft.y, 0, 0,
                      SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER)) {
        throw Win32Error("Could not move the window", GetLastError());
    }
}

void showAndActivate(HWND window)
{
    ShowWindow(window, IsIconic(window) ? SW_RESTORE : SW_SHOW);
    // The system lets a background process take the front only in some cases (the user's
    // last input was a hotkey or tray click of this program); a refusal leaves the window
    // shown, flashing in the taskbar.
    SetForegroundWindow(window);
    SetFocus(window);
}

COLORREF colorRefOf(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void setBorderColor(HWND window, std::uint32_t rgb)
{
    const COLORREF color = colorRefOf(rgb);
    checkResult(DwmSetWindowAttribute(window, dwmBorderColor, &color, sizeof(color)),
                "Could not set the window's border colour");
}

void setDarkFrame(HWND window, bool dark)
{
    const BOOL value = dark ? TRUE : FALSE;
    checkResult(DwmSetWindowAttribute(window, dwmUseImmersiveDarkMode, &value, sizeof(value)),
                "Could not set the window's frame");
}

void setAcrylicBackdrop(HWND window, bool acrylic)
{
    const DWORD type = acrylic ? dwmBackdropTransientWindow : dwmBackdropNone;
    checkResult(DwmSetWindowAttribute(window, dwmSystemBackdropType, &type, sizeof(type)),
                "Could not set the window's backdrop");
    // Margins of -1: the "sheet of glass" over the whole window; zero: the frame only.
    const int extent = acrylic ? -1 : 0;
    const MARGINS margins{extent, extent, extent, extent};
    checkResult(DwmExtendFrameIntoClientArea(window, &margins),
                "Could not extend the window's frame");
}

std::wstring applicationNameOfExecutable(const std::wstring &path)
{
    std::wstring name = versionString(path, L"FileDescription");
    if (!name.empty())
        return name;
    const std::size_t slash = path.find_last_of(L"\\/");
    name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

std::optional<std::wstring> frontApplicationName()
{
    const HWND front = GetForegroundWindow();
    if (!front)
        return std::nullopt;
    DWORD processId = 0;
    GetWindowThreadProcessId(front, &processId);
    if (processId == 0)
        return std::nullopt;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return std::nullopt;
    std::wstring path(32768, L'\0');
    DWORD length = DWORD(path.size());
    const BOOL found = QueryFullProcessImageNameW(process, 0, path.data(), &length);
    CloseHandle(process);
    if (!found)
        return std::nullopt;
    path.resize(length);
    return applicationNameOfExecutable(path);
}

void sendPasteKeystroke()
{
    std::vector<INPUT> inputs = pasteKeystrokeInputs(
        [](WORD virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; });
    const UINT sent = SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size())
        throw Win32Error("Could not send the paste keystroke", GetLastError());
}

bool pointerButtonHeld()
{
    for (const int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        if (GetAsyncKeyState(button) & 0x8000)
            return true;
    }
    return false;
}

}  // namespace ostrel::win32
