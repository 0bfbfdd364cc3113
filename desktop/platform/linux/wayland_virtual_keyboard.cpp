#include "wayland_virtual_keyboard.h"

#include "core/ports/host_channel.h"
#include "wayland_globals.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <ctime>
#include <optional>
#include <vector>

namespace ostrel {

namespace {

// The evdev code of a key is the XKB one less 8 (XKB keeps 0-7 free, as X11 did).
constexpr xkb_keycode_t evdevOffset = 8;

// How long a program gets to take up a keyboard that its seat did not have before.
constexpr std::chrono::milliseconds keyboardBindWait{200};

template <typename T, void (*Free)(T *)>
struct XkbDeleter {
    void operator()(T *object) const { Free(object); }
};
using XkbContext = std::unique_ptr<xkb_context, XkbDeleter<xkb_context, xkb_context_unref>>;
using XkbKeymap = std::unique_ptr<xkb_keymap, XkbDeleter<xkb_keymap, xkb_keymap_unref>>;

// The US layout, compiled from the system's XKB data: the keyboard's keys mean Ctrl, Shift
// and V whatever layout the user types with.
XkbKeymap usKeymap()
{
    const XkbContext context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        throw HostChannelError("XKB context could not be made");
    const xkb_rule_names names{.rules = "evdev", .model = "pc105", .layout = "us",
                               .variant = nullptr, .options = nullptr};
    XkbKeymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap)
        throw HostChannelError("XKB keymap for the virtual keyboard could not be compiled");
    return keymap;
}

// The key that gives the symbol on the first level of the first layout.
std::optional<xkb_keycode_t> keyOf(xkb_keymap *keymap, xkb_keysym_t keysym)
{
    for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
         ++key) {
        const xkb_keysym_t *syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &syms);
        for (int i = 0; i < count; ++i)
            if (syms[i] == keysym)
                return key;
    }
    return std::nullopt;
}

// The keymap's text in an anonymous file, as the protocol hands keymaps over.
struct KeymapFile {
    int fd = -1;
    std::size_t size = 0;
    ~KeymapFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void writeKeymap(xkb_keymap *keymap, KeymapFile &file)
{
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        throw HostChannelError("XKB keymap could not be written out");
    const std::size_t size = std::strlen(text) + 1;  // with its terminating zero
    file.fd = ::memfd_create("ostrel-keymap", MFD_CLOEXEC);
    bool written = file.fd >= 0;
    for (std::size_t done = 0; written && done < size;) {
        const ssize_t count = ::write(file.fd, text + done, size - done);
        if (count <= 0)
            written = false;
        else
            done += std::size_t(count);
    }
    std::free(text);
    if (!written)
        throw HostChannelError("the virtual keyboard's keymap could not be written");
    file.size = size;
}

quint32 nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

bool waylandOffersVirtualKeyboard(const QByteArray &display)
{
    try {
        WaylandGlobals globals(display);
        return globals.virtualKeyboardManager() != nullptr;
    } catch (const HostChannelError &) {
        return false;
    }
}

void sendWaylandPasteKeystroke(PasteKeys keys, const QByteArray &display)
{
    WaylandGlobals globals(display);
    zwp_virtual_keyboard_manager_v1 *manager = globals.virtualKeyboardManager();
    if (!manager)
        throw HostChannelError("the Wayland compositor offers no virtual keyboard");
    if (!globals.seat())
        throw HostChannelError("the Wayland compositor has no seat");

    const XkbKeymap keymap = usKeymap();
    const std::optional<xkb_keycode_t> v = keyOf(keymap.get(), XKB_KEY_v);
    const std::optional<xkb_keycode_t> control = keyOf(keymap.get(), XKB_KEY_Control_L);
    const std::optional<xkb_keycode_t> shift = keyOf(keymap.get(), XKB_KEY_Shift_L);
    if (!v || !control || !shift)
        throw HostChannelError("the virtual keyboard's keymap has no key for Ctrl+Shift+V");
    const quint32 controlMask =
        1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CTRL);
    const quint32 shiftMask = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);

    KeymapFile file;
    writeKeymap(keymap.get(), file);

    zwp_virtual_keyboard_v1 *keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, globals.seat());
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, file.fd,
                                   quint32(file.size));
    globals.roundtrip();
    if (!globals.seatHasKeyboard()) {
        // A seat without a keyboard (a tablet, a kiosk) gains one with ours: the program in
        // front binds it on that news, and keys sent before it has would be lost.
        std::this_thread::sleep_for(keyboardBindWait);
        globals.roundtrip();
    }

    // Each modifier goes down as a key and as the keyboard's modifier state, which is what a
    // client reads its shortcuts from.
    struct Step {
        xkb_keycode_t key;
        bool down;
        quint32 modifiers;  // the state after the step
    };
    std::vector<Step> steps{{*control, true, controlMask}};
    quint32 held = controlMask;
    if (keys == PasteKeys::controlShiftV) {
        held |= shiftMask;
        steps.push_back({*shift, true, held});
    }
    steps.push_back({*v, true, held});
    steps.push_back({*v, false, held});
    if (keys == PasteKeys::controlShiftV)
        steps.push_back({*shift, false, controlMask});
    steps.push_back({*control, false, 0});

    const quint32 time = nowMs();
    for (const Step &step : steps) {
        zwp_virtual_keyboard_v1_key(keyboard, time, step.key - evdevOffset,
                                    step.down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                              : WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(keyboard, step.modifiers, 0, 0, 0);
    }
    // The keys are the compositor's once it has answered after them; the connection's end
    // would take the keyboard along too, but it is released in order.
    zwp_virtual_keyboard_v1_destroy(keyboard);
    globals.roundtrip();
}

}  // namespace ostrel
