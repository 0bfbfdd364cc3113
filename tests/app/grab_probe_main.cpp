// Another X client's attempt to take a global hotkey: grabs the key of the keysym given in hex
// (first argument) with the modifier mask given in decimal (second argument) on the root
// window. Prints "taken" when the server refuses the grab because a client holds it already,
// "free" when the grab succeeds (it is let go at once); exit code 2 when there is no display.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const xcb_keysym_t keysym = xcb_keysym_t(std::strtoul(argv[1], nullptr, 16));
    const uint16_t modifiers = uint16_t(std::strtoul(argv[2], nullptr, 10));
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;

    // The keycode that carries the keysym in the server's keyboard map.
    const xcb_keycode_t first = setup->min_keycode;
    const uint8_t count = uint8_t(setup->max_keycode - first + 1);
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(connection,
                                       xcb_get_keyboard_mapping(connection, first, count), nullptr),
        &std::free);
    if (!map)
        return 2;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    xcb_keycode_t keycode = 0;
    for (int i = 0; i < count * map->keysyms_per_keycode && !keycode; ++i) {
        if (syms[i] == keysym)
            keycode = xcb_keycode_t(first + i / map->keysyms_per_keycode);
    }
    if (!keycode)
        return 2;

    xcb_generic_error_t *error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 0, root, modifiers, keycode,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool taken = error && error->error_code == 10;  // BadAccess
    std::free(error);
    xcb_ungrab_key(connection, keycode, root, modifiers);
    xcb_flush(connection);
    xcb_disconnect(connection);
    std::puts(taken ? "taken" : "free");
    return 0;
}
