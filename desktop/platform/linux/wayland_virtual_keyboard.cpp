#include "wayland_virtual_keyboard.h"

#include "core/ports/host_channel.h"
#include "wayland_globals.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <ctime>
#include <mutex>
#include <optional>
#include <vector>

namespace ostrel {

namespace {

// The evdev code of a key is the XKB one less 8 (XKB keeps 0-7 free, as X11 did).
constexpr xkb_keycode_t evdevOffset = 8;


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

// How long the keystroke waits for XWayland to hand the entry just written to the X11
// clipboard over to the Wayland one.
constexpr std::chrono::milliseconds bridgeWait{500};
constexpr std::chrono::milliseconds bridgePoll{10};

// Counts the compositor's selection announcements on a data-control device.
struct SelectionWatch {
    int selections = 0;
};

void onWatchedOffer(void *, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *) {}

void onWatchedSelection(void *data, zwlr_data_control_device_v1 *, zwlr_data_control_offer_v1 *offer)
{
    ++static_cast<SelectionWatch *>(data)->selections;
    if (offer)
        zwlr_data_control_offer_v1_destroy(offer);  // only its coming counts
}

void onWatchEnded(void *, zwlr_data_control_device_v1 *) {}

// The entry was written to the X11 clipboard just before; XWayland passes it on to the Wayland
// clipboard a few round trips later (it asks the program for its formats first), and a paste
// keystroke that gets there first pastes the content before. Where the compositor tells of its
// selection (data control), this waits for the next change of it, at most bridgeWait;
// otherwise for that long.
void waitForBridgedSelection(WaylandGlobals &globals)
{
    if (!globals.dataControlManager()) {
        std::this_thread::sleep_for(bridgeWait);
        return;
    }
    SelectionWatch watch;
    zwlr_data_control_device_v1 *device =
        zwlr_data_control_manager_v1_get_data_device(globals.dataControlManager(), globals.seat());
    static const zwlr_data_control_device_v1_listener listener{&onWatchedOffer, &onWatchedSelection,
                                                               &onWatchEnded};
    zwlr_data_control_device_v1_add_listener(device, &listener, &watch);
    globals.roundtrip();  // the selection as it is: the first announcement
    const auto deadline = std::chrono::steady_clock::now() + bridgeWait;
    while (watch.selections < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(bridgePoll);
        globals.roundtrip();
    }
    zwlr_data_control_device_v1_destroy(device);
}

quint32 nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

}  // namespace

struct WaylandVirtualKeyboard::Connection {
    std::unique_ptr<WaylandGlobals> globals;
    zwp_virtual_keyboard_v1 *keyboard = nullptr;
    xkb_keycode_t v = 0;
    xkb_keycode_t control = 0;
    xkb_keycode_t shift = 0;
    quint32 controlMask = 0;
    quint32 shiftMask = 0;

    ~Connection()
    {
        if (keyboard)
            zwp_virtual_keyboard_v1_destroy(keyboard);
    }
};

WaylandVirtualKeyboard::WaylandVirtualKeyboard(QByteArray display) : m_display(std::move(display))
{
    m_connection = connect();
}

WaylandVirtualKeyboard::~WaylandVirtualKeyboard() = default;

std::unique_ptr<WaylandVirtualKeyboard::Connection> WaylandVirtualKeyboard::connect() const
{
    auto connection = std::make_unique<Connection>();
    connection->globals = std::make_unique<WaylandGlobals>(m_display);
    WaylandGlobals &globals = *connection->globals;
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
    connection->v = *v;
    connection->control = *control;
    connection->shift = *shift;
    connection->controlMask = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_CTRL);
    connection->shiftMask = 1u << xkb_keymap_mod_get_index(keymap.get(), XKB_MOD_NAME_SHIFT);

    KeymapFile file;
    writeKeymap(keymap.get(), file);
    connection->keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, globals.seat());
    zwp_virtual_keyboard_v1_keymap(connection->keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1,
                                   file.fd, quint32(file.size));
    globals.roundtrip();  // a compositor that refuses the keyboard ends the connection here
    return connection;
}

void WaylandVirtualKeyboard::sendPasteKeys(PasteKeys keys)
{
    const std::lock_guard lock(m_mutex);
    // A connection that broke since (the compositor restarted) is made again, once.
    if (m_connection) {
        try {
            m_connection->globals->roundtrip();
        } catch (const HostChannelError &) {
            m_connection.reset();
        }
    }
    if (!m_connection)
        m_connection = connect();
    Connection &c = *m_connection;
    waitForBridgedSelection(*c.globals);

    // Each modifier goes down as a key and as the keyboard's modifier state, which is what a
    // client reads its shortcuts from.
    struct Step {
        xkb_keycode_t key;
        bool down;
        quint32 modifiers;  // the state after the step
    };
    std::vector<Step> steps{{c.control, true, c.controlMask}};
    quint32 held = c.controlMask;
    if (keys == PasteKeys::controlShiftV) {
        held |= c.shiftMask;
        steps.push_back({c.shift, true, held});
    }
    steps.push_back({c.v, true, held});
    steps.push_back({c.v, false, held});
    if (keys == PasteKeys::controlShiftV)
        steps.push_back({c.shift, false, c.controlMask});
    steps.push_back({c.control, false, 0});

    const quint32 time = nowMs();
    for (const Step &step : steps) {
        zwp_virtual_keyboard_v1_key(c.keyboard, time, step.key - evdevOffset,
                                    step.down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                              : WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_modifiers(c.keyboard, step.modifiers, 0, 0, 0);
    }
    try {
        c.globals->roundtrip();  // the keys are the compositor's once it has answered after them
    } catch (...) {
        m_connection.reset();
        throw;
    }
}

}  // namespace ostrel
