#include "x11_global_hotkeys.h"

#include "core/support/logging.h"
#include "hid_keysyms.h"
#include "x11_connection.h"
#include "x11_paste_keystroke.h"

#include <QCoreApplication>
#include <QTimer>

#include <X11/keysym.h>
// xkb.h names a field "explicit", which C++ reserves.
#define explicit explicit_field
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace ostrel {

namespace {

// Which of the eight modifiers the keyboard map binds the named keys to.
struct ModifierMasks {
    uint16_t alt = XCB_MOD_MASK_1;
    uint16_t meta = XCB_MOD_MASK_4;
    uint16_t numLock = XCB_MOD_MASK_2;
    uint16_t scrollLock = 0;
};

ModifierMasks readModifierMasks(xcb_connection_t *connection, const X11KeyMap &map)
{
    ModifierMasks masks;
    const auto reply = xcbReply(xcb_get_modifier_mapping_reply, connection,
                                xcb_get_modifier_mapping(connection));
    if (!reply)
        return masks;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int perModifier = reply->keycodes_per_modifier;
    const auto maskOf = [&](xcb_keysym_t keysym) -> std::optional<uint16_t> {
        const std::optional<xcb_keycode_t> keycode = map.keycodeOf(keysym);
        if (!keycode)
            return std::nullopt;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < perModifier; ++i)
                if (keycodes[modifier * perModifier + i] == *keycode)
                    return uint16_t(1u << modifier);
        return std::nullopt;
    };
    masks.alt = maskOf(XK_Alt_L).value_or(masks.alt);
    masks.meta = maskOf(XK_Super_L).value_or(masks.meta);
    masks.numLock = maskOf(XK_Num_Lock).value_or(masks.numLock);
    masks.scrollLock = maskOf(XK_Scroll_Lock).value_or(masks.scrollLock);
    return masks;
}

std::string describe(const Hotkey &hotkey)
{
    return hotkeyText(hotkey).toStdString();
}

}  // namespace

X11GlobalHotkeys::X11GlobalHotkeys()
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalHotkeys::~X11GlobalHotkeys()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // The grabs end with the connection anyway; letting them go here keeps a test's or a
    // restarted service's next registrations free.
    if (m_x11) {
        for (const Registration &registration : m_registrations)
            if (registration.grab)
                release(*registration.grab);
        m_x11->sync();
    }
}

X11Connection &X11GlobalHotkeys::x11()
{
    if (!m_x11) {
        try {
            m_x11 = std::make_unique<X11Connection>(X11Connection::fromApplication());
        } catch (const std::exception &e) {
            throw HotkeyFacilityError(std::string("No X11 display for global hotkeys: ")
                                      + e.what());
        }
        const xcb_query_extension_reply_t *xkb =
            xcb_get_extension_data(m_x11->handle(), &xcb_xkb_id);
        if (xkb && xkb->present)
            m_xkbFirstEvent = xkb->first_event;
    }
    return *m_x11;
}

X11GlobalHotkeys::Grab X11GlobalHotkeys::grabOf(const Hotkey &hotkey)
{
    X11Connection &connection = x11();
    const std::optional<xcb_keysym_t> keysym = keysymOfUsage(hotkey.key);
    if (!keysym)
        throw HotkeyFacilityError("X11 has no key for " + describe(hotkey));
    X11KeyMap map(connection.handle());
    const std::optional<xcb_keycode_t> keycode = map.keycodeOf(*keysym);
    if (!keycode)
        throw HotkeyFacilityError("The keyboard map has no key for " + describe(hotkey));
    const ModifierMasks masks = readModifierMasks(connection.handle(), map);

    Grab grab;
    grab.keycode = *keycode;
    for (ModifierKey modifier : hotkey.modifiers) {
        switch (modifier) {
        case ModifierKey::control: grab.modifiers |= XCB_MOD_MASK_CONTROL; break;
        case ModifierKey::shift: grab.modifiers |= XCB_MOD_MASK_SHIFT; break;
        case ModifierKey::capsLock: grab.modifiers |= XCB_MOD_MASK_LOCK; break;
        case ModifierKey::alt: grab.modifiers |= masks.alt; break;
        case ModifierKey::meta: grab.modifiers |= masks.meta; break;
        case ModifierKey::fn:
            throw HotkeyFacilityError("The Fn key does not reach X11: " + describe(hotkey));
        }
    }
    // Every combination of the lock modifiers the hotkey leaves open, none of them included.
    std::vector<uint16_t> locks;
    for (const uint16_t lock : {uint16_t(XCB_MOD_MASK_LOCK), masks.numLock, masks.scrollLock})
        if (lock && !(grab.modifiers & lock)
            && std::find(locks.begin(), locks.end(), lock) == locks.end())
            locks.push_back(lock);
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        uint16_t variant = 0;
        for (std::size_t i = 0; i < locks.size(); ++i)
            if (subset & (1u << i))
                variant |= locks[i];
        grab.variants.push_back(grab.modifiers | variant);
        grab.lockMasks |= variant;
    }
    return grab;
}

void X11GlobalHotkeys::acquire(const Grab &grab)
{
    int &count = m_grabCount[grab.key()];
    if (count > 0) {
        ++count;
        return;
    }
    X11Connection &connection = x11();
    std::vector<xcb_void_cookie_t> cookies;
    for (const uint16_t modifiers : grab.variants) {
        // Not owner_events: the press reaches the root window even while one of the program's
        // own windows has the focus.
        cookies.push_back(xcb_grab_key_checked(connection.handle(), 0, connection.root(),
                                               modifiers, grab.keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(connection.handle(), cookie)) {
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Letting go of a grab that another client holds does nothing to theirs.
        ungrabVariants(grab, grab.variants.size());
        m_grabCount.remove(grab.key());
        throw HotkeyFacilityError("Another program holds the key combination");
    }
    count = 1;
}

void X11GlobalHotkeys::release(const Grab &grab)
{
    const auto found = m_grabCount.find(grab.key());
    if (found == m_grabCount.end())
        return;
    if (--found.value() > 0)
        return;
    m_grabCount.erase(found);
    ungrabVariants(grab, grab.variants.size());
}

void X11GlobalHotkeys::ungrabVariants(const Grab &grab, std::size_t count)
{
    X11Connection &connection = x11();
    std::vector<xcb_void_cookie_t> cookies;
    for (std::size_t i = 0; i < count; ++i)
        cookies.push_back(xcb_ungrab_key_checked(connection.handle(), grab.keycode,
                                                 connection.root(), grab.variants[i]));
    for (const xcb_void_cookie_t cookie : cookies)
        std::free(xcb_request_check(connection.handle(), cookie));
}

QCoro::Task<void> X11GlobalHotkeys::registerHotkey(Hotkey hotkey, KeyDownHandler onKeyDown)
{
    const auto same = [&](const Registration &r) { return r.hotkey.identifier == hotkey.identifier; };
    if (std::any_of(m_registrations.begin(), m_registrations.end(), same))
        co_await unregisterHotkey(hotkey);
    const Grab grab = grabOf(hotkey);
    acquire(grab);
    m_registrations.push_back(Registration{std::move(hotkey), std::move(onKeyDown), grab,
                                           m_nextOrder++});
}

QCoro::Task<void> X11GlobalHotkeys::unregisterHotkey(Hotkey hotkey)
{
    const auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                                    [&](const Registration &r) {
                                        return r.hotkey.identifier == hotkey.identifier;
                                    });
    if (found == m_registrations.end())
        co_return;
    if (found->grab)
        release(*found->grab);
    m_registrations.erase(found);
    co_return;
}

QCoro::Task<void> X11GlobalHotkeys::unregisterAll()
{
    if (m_x11) {
        for (const Registration &registration : m_registrations)
            if (registration.grab)
                release(*registration.grab);
    }
    m_registrations.clear();
    m_grabCount.clear();
    m_keysDown.clear();
    co_return;
}

void X11GlobalHotkeys::scheduleRegrab()
{
    // A layout switch arrives as a burst of notices; one re-grab after the burst.
    if (m_regrabPending || m_registrations.empty())
        return;
    m_regrabPending = true;
    QTimer::singleShot(0, &m_context, [this] {
        m_regrabPending = false;
        regrabAll();
    });
}

void X11GlobalHotkeys::regrabAll()
{
    // Only what the new map changes: letting go of a grab and taking it again leaves a moment in
    // which a press would go to the focused window, and most notices (a switch between two
    // keyboards with the same map) change nothing.
    for (Registration &registration : m_registrations) {
        std::optional<Grab> wanted;
        try {
            wanted = grabOf(registration.hotkey);
        } catch (const std::exception &e) {
            if (registration.grab)
                release(*registration.grab);
            registration.grab.reset();
            Logger::named(QStringLiteral("HotkeyHelper"))
                .log(LogLevel::Warning,
                     QStringLiteral("Failed to register hotkey: ") + hotkeyText(registration.hotkey),
                     errorText(e));
            continue;
        }
        if (registration.grab && registration.grab->key() == wanted->key()
            && registration.grab->variants == wanted->variants)
            continue;
        // Another lock modifier for the same combination: the grab is one and the same, so it
        // goes before it is taken again.
        if (registration.grab && registration.grab->key() == wanted->key()) {
            release(*registration.grab);
            registration.grab.reset();
        }
        try {
            // The new grab first, then the old one goes.
            acquire(*wanted);
        } catch (const std::exception &e) {
            // The registration stays, without a key, until the next map change or unregister.
            Logger::named(QStringLiteral("HotkeyHelper"))
                .log(LogLevel::Warning,
                     QStringLiteral("Failed to register hotkey: ") + hotkeyText(registration.hotkey),
                     errorText(e));
            wanted.reset();
        }
        if (registration.grab)
            release(*registration.grab);
        registration.grab = wanted;
    }
    // The keys held stay held: a switch of keyboards while the hotkey is down must not turn
    // its auto-repeat into a second press.
}

std::vector<xcb_keycode_t> X11GlobalHotkeys::grabbedKeycodes() const
{
    std::vector<xcb_keycode_t> keycodes;
    for (const Registration &registration : m_registrations)
        if (registration.grab)
            keycodes.push_back(registration.grab->keycode);
    return keycodes;
}

const X11GlobalHotkeys::Registration *X11GlobalHotkeys::registrationFor(xcb_keycode_t keycode,
                                                                        uint16_t state) const
{
    const Registration *chosen = nullptr;
    for (const Registration &registration : m_registrations) {
        const std::optional<Grab> &grab = registration.grab;
        if (!grab || grab->keycode != keycode)
            continue;
        // Only the eight modifiers count (not the pointer buttons), the lock states never.
        if ((state & 0xff & ~grab->lockMasks) != grab->modifiers)
            continue;
        if (!chosen || registration.order > chosen->order)
            chosen = &registration;
    }
    return chosen;
}

bool X11GlobalHotkeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !m_x11)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = event->response_type & 0x7f;

    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if (key->event != m_x11->root())
            return false;
        const auto down = std::find(m_keysDown.begin(), m_keysDown.end(), key->detail);
        if (type == XCB_KEY_RELEASE) {
            if (down == m_keysDown.end())
                return false;
            m_keysDown.erase(down);
            m_lastRelease = std::pair{key->detail, key->time};
            return true;
        }
        const Registration *registration = registrationFor(key->detail, key->state);
        if (!registration)
            return false;
        // Auto-repeat: either presses without releases (detectable auto-repeat, which Qt asks
        // for), or a release and a press with one and the same time.
        const bool repeat = down != m_keysDown.end()
                            || m_lastRelease == std::pair{key->detail, key->time};
        if (down == m_keysDown.end())
            m_keysDown.push_back(key->detail);
        if (!repeat) {
            // From the event loop, not from inside Qt's event handling.
            QTimer::singleShot(0, &m_context, registration->onKeyDown);
        }
        // Qt goes on with the press: it takes the press's time as the user's latest, which the
        // window's activation request then carries (a window manager that keeps windows from
        // stealing the focus refuses one with an older time), and drops the press itself, as
        // it belongs to no window of Qt's.
        return false;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<const xcb_mapping_notify_event_t *>(event);
        if (mapping->request != XCB_MAPPING_POINTER)
            scheduleRegrab();
        return false;
    }
    if (m_xkbFirstEvent && type == m_xkbFirstEvent) {
        // XKB's events share one type; the kind is the second byte.
        const uint8_t kind = reinterpret_cast<const uint8_t *>(event)[1];
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY)
            scheduleRegrab();
    }
    return false;
}

}  // namespace ostrel
