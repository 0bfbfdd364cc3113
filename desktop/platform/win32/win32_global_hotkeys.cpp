// Global hotkeys on Windows: RegisterHotKey through a message-only window (HotkeyWindow).
//
// - The key comes from the hotkey's usage code through hid_virtual_keys; Caps Lock and Fn
//   cannot be part of a Windows hotkey, so a hotkey with either is refused.
// - MOD_NOREPEAT: a key held down does not repeat the key-down.
// - The system refuses a combination that any registration holds, this program's own
//   included; that registration then fails (the facility decides, as the callers expect).

#include "desktop/platform/global_hotkeys.h"

#include "desktop/platform/win32/hid_virtual_keys.h"
#include "desktop/platform/win32/hotkey_window.h"
#include "desktop/platform/win32/win32_error.h"

#include <QHash>
#include <QTimer>

namespace ostrel {

namespace {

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

class Win32GlobalHotkeys final : public GlobalHotkeys {
public:
    Win32GlobalHotkeys() = default;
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
        // A registration under the same identifier is replaced.
        release(hotkey.identifier);
        int id = 0;
        try {
            id = window().add(*flags, *key);
        } catch (const std::exception &error) {
            throw HotkeyFacilityError(error.what());
        }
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
        if (m_window)
            m_window->removeAll();
        m_byIdentifier.clear();
        m_handlers.clear();
        co_return;
    }

private:
    // Made on first use: the object exists before anything is registered.
    win32::HotkeyWindow &window()
    {
        if (!m_window)
            m_window = std::make_unique<win32::HotkeyWindow>([this](int id) { pressed(id); });
        return *m_window;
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

    void release(const QString &identifier)
    {
        const auto found = m_byIdentifier.find(identifier);
        if (found == m_byIdentifier.end())
            return;
        m_window->remove(*found);
        m_handlers.remove(*found);
        m_byIdentifier.erase(found);
    }

    std::unique_ptr<win32::HotkeyWindow> m_window;
    QHash<QString, int> m_byIdentifier;
    QHash<int, KeyDownHandler> m_handlers;
    QObject m_context;  // the queued key-down calls die with this object
};

}  // namespace

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys()
{
    return std::make_unique<Win32GlobalHotkeys>();
}

}  // namespace ostrel
