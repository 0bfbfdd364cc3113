#pragma once

#include "desktop/platform/global_hotkeys.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QObject>

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

class X11Connection;

// Global hotkeys on X11: a passive grab of the key on the root window, through Qt's own xcb
// connection, whose events this object takes out of Qt's stream before Qt sees them.
//
// - A combination is grabbed once for every state of Caps Lock, Num Lock and Scroll Lock that
//   it does not itself name, since X compares the whole modifier state and a lit Num Lock
//   would otherwise swallow the hotkey.
// - The key comes from the hotkey's usage code through our own usage-to-key-symbol table and
//   the server's keyboard map; Alt and Meta are whichever modifiers the map binds Alt_L and
//   Super_L to. Fn never reaches X, so a hotkey with Fn is refused.
// - A grab that the server refuses (another client holds the combination) fails that
//   registration; the other lock variants it got are let go again.
// - One key-down per press: a press while the key is still down (X's auto-repeat, in either of
//   its two forms) is dropped.
// - Qt still sees each press of a hotkey, for its time: the window that the hotkey brings up
//   asks for the focus with the time of the press that asked for it.
// - When the keyboard map changes, every registration is grabbed again for its new key code.
//   A combination two of the program's registrations share is grabbed once; a press goes to
//   the one registered last.
//
// GUI thread only; the application object must outlive this one.
class X11GlobalHotkeys : public GlobalHotkeys, public QAbstractNativeEventFilter {
public:
    X11GlobalHotkeys();
    ~X11GlobalHotkeys() override;
    X11GlobalHotkeys(const X11GlobalHotkeys &) = delete;
    X11GlobalHotkeys &operator=(const X11GlobalHotkeys &) = delete;

    QCoro::Task<void> registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown) override;
    QCoro::Task<void> unregisterHotkey(Hotkey hotkey) override;
    QCoro::Task<void> unregisterAll() override;

    // The key codes grabbed now, one per registration that holds a grab.
    std::vector<xcb_keycode_t> grabbedKeycodes() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    // One key code with the modifiers it needs, and the lock states it is grabbed under.
    struct Grab {
        xcb_keycode_t keycode = 0;
        uint16_t modifiers = 0;
        uint16_t lockMasks = 0;  // the lock modifiers that the press may carry as well
        std::vector<uint16_t> variants;
        quint32 key() const { return quint32(keycode) << 16 | modifiers; }
    };
    struct Registration {
        Hotkey hotkey;
        KeyDownHandler onKeyDown;
        std::optional<Grab> grab;  // none while the current keyboard map cannot give it
        quint64 order = 0;
    };

    X11Connection &x11();
    // Fails with HotkeyFacilityError when the hotkey cannot be expressed on this keyboard.
    Grab grabOf(const Hotkey &hotkey);
    // Fails with HotkeyFacilityError when the server refuses one of the variants.
    void acquire(const Grab &grab);
    void release(const Grab &grab);
    void ungrabVariants(const Grab &grab, std::size_t count);
    void regrabAll();
    void scheduleRegrab();
    const Registration *registrationFor(xcb_keycode_t keycode, uint16_t state) const;

    std::unique_ptr<X11Connection> m_x11;  // made on first use: the object can exist without X
    uint8_t m_xkbFirstEvent = 0;
    std::vector<Registration> m_registrations;
    QHash<quint32, int> m_grabCount;  // how many registrations hold each grab
    quint64 m_nextOrder = 0;
    std::vector<xcb_keycode_t> m_keysDown;  // grabbed keys pressed and not yet let go
    std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> m_lastRelease;
    bool m_regrabPending = false;
    QObject m_context;  // the queued key-down calls die with this object
};

}  // namespace ostrel
