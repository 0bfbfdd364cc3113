#include "fake_desktop.h"

namespace ostrel::test {

QCoro::Task<void> FakeGlobalHotkeys::registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown)
{
    const QString text = hotkeyText(hotkey);
    calls << QStringLiteral("register ") + text;
    if (failing.contains(QStringLiteral("register")) || refused.contains(text))
        throw HotkeyFacilityError("Another program holds the key combination");
    registered.insert(text, std::move(onKeyDown));
    co_return;
}

QCoro::Task<void> FakeGlobalHotkeys::unregisterHotkey(Hotkey hotkey)
{
    const QString text = hotkeyText(hotkey);
    calls << QStringLiteral("unregister ") + text;
    if (failing.contains(QStringLiteral("unregister")))
        throw HotkeyFacilityError("unregister refused");
    registered.remove(text);
    co_return;
}

QCoro::Task<void> FakeGlobalHotkeys::unregisterAll()
{
    calls << QStringLiteral("unregisterAll");
    if (failing.contains(QStringLiteral("unregisterAll")))
        throw HotkeyFacilityError("unregister all refused");
    registered.clear();
    co_return;
}

bool FakeGlobalHotkeys::press(const QString &text)
{
    const auto found = registered.constFind(text);
    if (found == registered.constEnd())
        return false;
    found.value()();
    return true;
}

}  // namespace ostrel::test
