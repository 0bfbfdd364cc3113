#pragma once

#include "core/ports/window_control.h"
#include "desktop/hotkeys/hotkey_helper.h"
#include "desktop/platform/global_hotkeys.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace ostrel::test {

// Records every call as "register Ctrl+Shift+V", "unregister Ctrl+Shift+V", "unregisterAll";
// refuses the combinations in `refused` (as another program holding them would) and fails the
// calls named in `failing` ("register", "unregister", "unregisterAll").
class FakeGlobalHotkeys : public GlobalHotkeys {
public:
    QCoro::Task<void> registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown) override;
    QCoro::Task<void> unregisterHotkey(Hotkey hotkey) override;
    QCoro::Task<void> unregisterAll() override;

    // Presses the combination: the handler of the hotkey registered for it runs.
    bool press(const QString &text);

    QStringList calls;
    QSet<QString> refused;
    QSet<QString> failing;
    QHash<QString, KeyDownHandler> registered;  // by hotkeyText
};

// The window as the hotkey, the edge and the toasts see it: counts the calls; a slide can be
// set to be running.
class FakeWindowControl : public WindowControl {
public:
    QCoro::Task<void> showWindow() override
    {
        ++shows;
        visible = true;
        co_return;
    }
    QCoro::Task<void> toggleWindow() override
    {
        ++toggles;
        visible = !visible;
        co_return;
    }
    bool isWindowAnimating() const override { return animating; }

    int shows = 0;
    int toggles = 0;
    bool visible = false;
    bool animating = false;
};

// The hotkeys' actions, counted: the window hotkey toggles `window`, the paste hotkeys count.
struct CountedHotkeyActions {
    HotkeyHelper::Actions actions()
    {
        return {[this] { return window.toggleWindow(); },
                [this]() -> QCoro::Task<void> {
                    ++previousPastes;
                    co_return;
                },
                [this]() -> QCoro::Task<void> {
                    ++sequentialPastes;
                    co_return;
                }};
    }

    FakeWindowControl window;
    int previousPastes = 0;
    int sequentialPastes = 0;
};

}  // namespace ostrel::test
