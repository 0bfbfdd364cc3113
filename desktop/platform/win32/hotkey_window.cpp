#include "hotkey_window.h"

#include "message_window.h"
#include "win32_error.h"

namespace ostrel::win32 {

namespace {

const wchar_t *const className = L"OstrelGlobalHotkeys";
// RegisterHotKey takes ids 0x0000 to 0xBFFF from an application.
constexpr int lastId = 0xBFFF;

}  // namespace

HotkeyWindow::HotkeyWindow(Pressed onPressed) : m_onPressed(std::move(onPressed))
{
    m_window = createMessageWindow(className, &HotkeyWindow::procedure, this,
                                   "Could not create the hotkey window");
}

HotkeyWindow::~HotkeyWindow()
{
    removeAll();
    destroyMessageWindow(m_window);
}

int HotkeyWindow::add(unsigned modifierFlags, unsigned virtualKey)
{
    const int id = nextId();
    if (!RegisterHotKey(m_window, id, modifierFlags, virtualKey))
        throw Win32Error("RegisterHotKey", GetLastError());
    m_ids[id] = true;
    return id;
}

void HotkeyWindow::remove(int id)
{
    if (m_ids.erase(id))
        UnregisterHotKey(m_window, id);
}

void HotkeyWindow::removeAll()
{
    for (const auto &entry : m_ids)
        UnregisterHotKey(m_window, entry.first);
    m_ids.clear();
}

int HotkeyWindow::nextId()
{
    do {
        m_lastId = m_lastId >= lastId ? 1 : m_lastId + 1;
    } while (m_ids.count(m_lastId));
    return m_lastId;
}

LRESULT CALLBACK HotkeyWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *self = reinterpret_cast<HotkeyWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_HOTKEY && self) {
        // Only the ids this object holds: a stale message after a removal is dropped.
        if (self->m_ids.count(int(wParam)))
            self->m_onPressed(int(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ostrel::win32
