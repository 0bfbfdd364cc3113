// Global hotkeys on Windows: RegisterHotKey for a message-only window of this object's, whose
// window procedure receives WM_HOTKEY. A window and not the thread's queue: the modal loops of
// menus and of a window being moved drop thread messages, but dispatch a window's.
//
// - The key comes from the hotkey's usage code through hid_virtual_keys; Caps Lock and Fn
//   cannot be part of a Windows hotkey, so a hotkey with either is refused.
// - MOD_NOREPEAT: a key held down does not repeat the key-down.
// - The system refuses a combination that any registration holds, this program's own
//   included; that registration then fails (the facility decides, as the callers expect).

#include "desktop/platform/global_hotkeys.h"

#include "desktop/platform/win32/hid_virtual_keys.h"
#include "desktop/platform/win32/win32_error.h"

#include <QHash>
#include <QTimer>

#include <windows.h>

namespace ostrel {

namespace {

// RegisterHotKey takes ids 0x0000 to 0xBFFF from an application.
constexpr int lastHotkeyId = 0xBFFF;

win32::HotkeyModifiers modifiersOf(const Hotkey &hotkey)
{
    win32::HotkeyModifiers modifiers;
    for (const ModifierKey modifier : hotkey.modifiers) {
        switch (modifier) {
        case ModifierKey::alt:
            modifiers.alt = true;
            break;
        case ModifierKey::capsLock:
            modifiers.capsLock = true;
            break;
        case ModifierKey::control:
            modifiers.control = true;
            break;
        case ModifierKey::fn:
            modifiers.fn = true;
            break;
        case ModifierKey::meta:
            modifiers.meta = true;
            break;
        case ModifierKey::shift:
            modifiers.shift = true;
            break;
        }
    }
    return modifiers;
}

const wchar_t *const windowClassName = L"OstrelGlobalHotkeys";

class Win32GlobalHotkeys final : public GlobalHotkeys {
public:
    Win32GlobalHotkeys() = default;
    ~Win32GlobalHotkeys() override
    {
        releaseAll();
        if (m_window)
            DestroyWindow(m_window);
    }
    Win32GlobalHotkeys(const Win32GlobalHotkeys &) = delete;
    Win32GlobalHotkeys &operator=(const Win32GlobalHotkeys &) = delete;

    QCoro::Task<void> registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown) override
    {
        const std::optional<unsigned> key = win32::virtualKeyOfUsage(hotkey.key);
        if (!key)
            throw HotkeyFacilityError("The key has no Windows virtual key: usage "
                                      + std::to_string(hotkey.key));
        const std::optional<unsigned> flags = win32::hotKeyModifierFlags(modifiersOf(hotkey));
        if (!flags)
            throw HotkeyFacilityError("Caps Lock and Fn cannot be part of a Windows hotkey");
        ensureWindow();
        // A registration under the same identifier is replaced.
        release(hotkey.identifier);
        const int id = nextId();
        if (!RegisterHotKey(m_window, id, *flags, *key))
            throw HotkeyFacilityError(win32::Win32Error("RegisterHotKey", GetLastError()).what());
        m_byIdentifier.insert(hotkey.identifier, id);
        m_handlers.insert(id, std::move(onKeyDown));
        co_return;
    }

    QCoro::Task<void> unregisterHotkey(Hotkey hotkey) override
    {
        release(hotkey.identifier);
        co_return;
    }

    QCoro::Task<void> unregisterAll() override
    {
        releaseAll();
        co_return;
    }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam)
    {
        auto *self =
            reinterpret_cast<Win32GlobalHotkeys *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_HOTKEY && self) {
            self->pressed(int(wParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    void pressed(int id)
    {
        const auto handler = m_handlers.constFind(id);
        if (handler == m_handlers.constEnd())
            return;
        // Run from the event loop, not inside a modal loop's dispatch.
        KeyDownHandler run = *handler;
        QTimer::singleShot(0, &m_context, [run] { run(); });
    }

    void ensureWindow()
    {
        if (m_window)
            return;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &Win32GlobalHotkeys::windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = windowClassName;
        // A second object registers the class again: that failure is expected.
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (!m_window) {
            throw HotkeyFacilityError(
                win32::Win32Error("Could not create the hotkey window", GetLastError()).what());
        }
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }

    int nextId()
    {
        do {
            m_lastId = m_lastId >= lastHotkeyId ? 1 : m_lastId + 1;
        } while (m_handlers.contains(m_lastId));
        return m_lastId;
    }

    void release(const QString &identifier)
    {
        const auto found = m_byIdentifier.find(identifier);
        if (found == m_byIdentifier.end())
            return;
        UnregisterHotKey(m_window, *found);
        m_handlers.remove(*found);
        m_byIdentifier.erase(found);
    }

    void releaseAll()
    {
        for (const int id : std::as_const(m_byIdentifier))
            UnregisterHotKey(m_window, id);
        m_byIdentifier.clear();
        m_handlers.clear();
    }

    QHash<QString, int> m_byIdentifier;
    QHash<int, KeyDownHandler> m_handlers;
    int m_lastId = 0;
    HWND m_window = nullptr;
    QObject m_context;  // the queued key-down calls die with this object
};

}  // namespace

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    return std::make_unique<Win32GlobalHotkeys>();
}

}  // namespace ostrel
