#include "x11_paste_keystroke.h"

#include "core/ports/host_channel.h"
#include "x11_connection.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>

#include <xcb/xtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ostrel {

namespace {

constexpr xcb_keysym_t keysymControlL = 0xffe3;
constexpr xcb_keysym_t keysymControlR = 0xffe4;
constexpr xcb_keysym_t keysymShiftL = 0xffe1;
constexpr xcb_keysym_t keysymShiftR = 0xffe2;

std::optional<xcb_keycode_t> keycodeOfEither(const X11KeyMap &map, xcb_keysym_t left,
                                             xcb_keysym_t right)
{
    std::optional<xcb_keycode_t> key = map.keycodeOf(left);
    return key ? key : map.keycodeOf(right);
}

void fakeKey(xcb_connection_t *connection, xcb_window_t root, uint8_t type, xcb_keycode_t key)
{
    // Time 0: no delay; the server replays the events in order.
    const auto cookie =
        xcb_test_fake_input_checked(connection, type, key, XCB_CURRENT_TIME, root, 0, 0, 0);
    if (xcb_generic_error_t *error = xcb_request_check(connection, cookie)) {
        const int code = error->error_code;
        std::free(error);
        throw HostChannelError("XTest key event failed with X error " + std::to_string(code));
    }
}

}  // namespace

X11KeyMap::X11KeyMap(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    m_firstKeycode = setup->min_keycode;
    const auto cookie = xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                                 setup->max_keycode - setup->min_keycode + 1);
    const auto reply = xcbReply(xcb_get_keyboard_mapping_reply, connection, cookie);
    if (!reply)
        throw HostChannelError("X11 keyboard map could not be read");
    m_perKeycode = reply->keysyms_per_keycode;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
}

std::optional<xcb_keycode_t> X11KeyMap::keycodeOf(xcb_keysym_t keysym) const
{
    if (m_perKeycode == 0)
        return std::nullopt;
    // Column by column: a key that gives the symbol plainly beats one that needs Shift or
    // another group.
    for (std::size_t column = 0; column < m_perKeycode; ++column) {
        for (std::size_t i = column; i < m_keysyms.size(); i += m_perKeycode) {
            if (m_keysyms[i] == keysym)
                return static_cast<xcb_keycode_t>(m_firstKeycode + i / m_perKeycode);
        }
    }
    return std::nullopt;
}

std::vector<xcb_keycode_t> heldModifierKeys(xcb_connection_t *connection)
{
    const auto mappingCookie = xcb_get_modifier_mapping(connection);
    const auto keymapCookie = xcb_query_keymap(connection);
    const auto mapping = xcbReply(xcb_get_modifier_mapping_reply, connection, mappingCookie);
    const auto keymap = xcbReply(xcb_query_keymap_reply, connection, keymapCookie);
    if (!mapping || !keymap)
        throw HostChannelError("X11 keyboard state could not be read");

    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int count = xcb_get_modifier_mapping_keycodes_length(mapping.get());
    std::vector<xcb_keycode_t> held;
    for (int i = 0; i < count; ++i) {
        const xcb_keycode_t key = keycodes[i];
        const bool down = key != 0 && (keymap->keys[key / 8] & (1 << (key % 8)));
        if (down && std::find(held.begin(), held.end(), key) == held.end())
            held.push_back(key);
    }
    return held;
}

bool isAnyKeyDown(xcb_connection_t *connection)
{
    const auto cookie = xcb_query_keymap(connection);
    const auto keymap = xcbReply(xcb_query_keymap_reply, connection, cookie);
    if (!keymap)
        throw HostChannelError("X11 keyboard state could not be read");
    return std::any_of(std::begin(keymap->keys), std::end(keymap->keys),
                       [](uint8_t bits) { return bits != 0; });
}

QCoro::Task<void> sendPasteKeystroke(X11Connection &x11, PasteKeys keys,
                                     std::chrono::milliseconds maxWait)
{
    xcb_connection_t *connection = x11.handle();
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection, &xcb_test_id);
    if (!xtest || !xtest->present)
        throw HostChannelError("X11 server has no XTest extension");

    const X11KeyMap map(connection);
    const std::optional<xcb_keycode_t> v = map.keycodeOf(keysymV);
    const std::optional<xcb_keycode_t> control =
        keycodeOfEither(map, keysymControlL, keysymControlR);
    if (!v || !control)
        throw HostChannelError("X11 keyboard map has no key for Ctrl+V");
    // The modifiers in the order they go down; they come up in the reverse order.
    std::vector<xcb_keycode_t> modifiers{*control};
    if (keys == PasteKeys::controlShiftV) {
        const std::optional<xcb_keycode_t> shift = keycodeOfEither(map, keysymShiftL, keysymShiftR);
        if (!shift)
            throw HostChannelError("X11 keyboard map has no key for Ctrl+Shift+V");
        modifiers.push_back(*shift);
    }

    // Polled: the keyboard state has no event of its own short of grabbing the keyboard.
    QElapsedTimer waited;
    waited.start();
    while (isAnyKeyDown(connection) && waited.elapsed() < maxWait.count())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));

    for (const xcb_keycode_t key : heldModifierKeys(connection))
        fakeKey(connection, x11.root(), XCB_KEY_RELEASE, key);
    std::size_t down = 0;
    try {
        for (; down < modifiers.size(); ++down)
            fakeKey(connection, x11.root(), XCB_KEY_PRESS, modifiers[down]);
        fakeKey(connection, x11.root(), XCB_KEY_PRESS, *v);
        fakeKey(connection, x11.root(), XCB_KEY_RELEASE, *v);
    } catch (...) {
        // A Ctrl or Shift left down would turn the user's next keys into shortcuts.
        while (down > 0)
            xcb_test_fake_input(connection, XCB_KEY_RELEASE, modifiers[--down], XCB_CURRENT_TIME,
                                x11.root(), 0, 0, 0);
        xcb_flush(connection);
        throw;
    }
    for (auto key = modifiers.rbegin(); key != modifiers.rend(); ++key)
        fakeKey(connection, x11.root(), XCB_KEY_RELEASE, *key);
}

}  // namespace ostrel
