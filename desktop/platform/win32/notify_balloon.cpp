#include "notify_balloon.h"

#include "message_window.h"

#include <cwchar>
#include <stdexcept>
#include <vector>

namespace ostrel::win32 {

namespace {

const wchar_t *const className = L"OstrelNotifyBalloon";

// Copies `text` into a fixed field, cut so that its terminating zero fits.
template <std::size_t N>
void copyInto(wchar_t (&field)[N], const std::wstring &text)
{
    const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::wmemcpy(field, text.data(), length);
    field[length] = L'\0';
}

}  // namespace

NotifyBalloon::NotifyBalloon(std::wstring tip, HICON icon, Clicked onClicked, ShellCall shell)
    : m_tip(std::move(tip)), m_icon(icon), m_onClicked(std::move(onClicked)),
      m_shell(std::move(shell))
{
    m_window = createMessageWindow(className, &NotifyBalloon::procedure, this,
                                   "Could not create the notification window");
}

NotifyBalloon::~NotifyBalloon()
{
    removeIcon();
    destroyMessageWindow(m_window);
}

NOTIFYICONDATAW NotifyBalloon::iconData() const
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = iconId;
    return data;
}

void NotifyBalloon::addIcon()
{
    if (m_iconAdded)
        return;
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = m_icon ? m_icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
    copyInto(data.szTip, m_tip);
    if (!m_shell(NIM_ADD, &data))
        throw std::runtime_error("The notification area refused the notification icon");
    m_iconAdded = true;
    // Version 4: the balloon's events carry the icon id, and a click is NIN_BALLOONUSERCLICK.
    NOTIFYICONDATAW version = iconData();
    version.uVersion = NOTIFYICON_VERSION_4;
    m_shell(NIM_SETVERSION, &version);
}

void NotifyBalloon::removeIcon()
{
    if (!m_iconAdded)
        return;
    NOTIFYICONDATAW data = iconData();
    m_shell(NIM_DELETE, &data);
    m_iconAdded = false;
    m_payload.clear();
}

void NotifyBalloon::show(const std::wstring &body, bool silent, std::wstring payload)
{
    if (!showOnce(body, silent)) {
        // The icon went with a taskbar that restarted (Explorer): add it again, once.
        m_iconAdded = false;
        if (!showOnce(body, silent)) {
            removeIcon();
            throw std::runtime_error("The notification area refused the notification");
        }
    }
    m_payload = std::move(payload);
}

bool NotifyBalloon::showOnce(const std::wstring &body, bool silent)
{
    addIcon();
    NOTIFYICONDATAW data = iconData();
    data.uFlags = NIF_INFO;
    // An empty text would remove the balloon instead of showing one.
    copyInto(data.szInfo, body.empty() ? std::wstring(L" ") : body);
    data.szInfoTitle[0] = L'\0';
    data.dwInfoFlags = NIIF_RESPECT_QUIET_TIME | (silent ? NIIF_NOSOUND : 0);
    if (m_icon) {
        data.dwInfoFlags |= NIIF_USER | NIIF_LARGE_ICON;
        data.hBalloonIcon = m_icon;
    } else {
        data.dwInfoFlags |= NIIF_INFO;
    }
    return m_shell(NIM_MODIFY, &data) != FALSE;
}

void NotifyBalloon::cancel()
{
    removeIcon();
}

void NotifyBalloon::handleIconEvent(UINT event)
{
    // A message that was under way when the icon went belongs to no balloon.
    if (!m_iconAdded)
        return;
    switch (event) {
    case NIN_BALLOONUSERCLICK: {
        const std::wstring payload = m_payload;
        removeIcon();
        if (m_onClicked)
            m_onClicked(payload);
        break;
    }
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONHIDE:
        removeIcon();
        break;
    default:
        break;
    }
}

LRESULT CALLBACK NotifyBalloon::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = reinterpret_cast<NotifyBalloon *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == callbackMessage && HIWORD(lParam) == iconId) {
        self->handleIconEvent(LOWORD(lParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HICON iconFromPngFile(const std::wstring &path)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size{};
    std::vector<BYTE> bytes;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < (16 << 20)) {
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr)
            || read != bytes.size()) {
            bytes.clear();
        }
    }
    CloseHandle(file);
    if (bytes.empty())
        return nullptr;
    // Icon resources may hold a PNG image since Windows Vista.
    return CreateIconFromResourceEx(bytes.data(), DWORD(bytes.size()), TRUE, 0x00030000,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                    LR_DEFAULTCOLOR);
}

}  // namespace ostrel::win32
