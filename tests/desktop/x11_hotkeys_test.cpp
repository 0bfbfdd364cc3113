#include "core/clipboard/clipboard_notifier.h"
#include "core/clipboard/paste_hotkeys.h"
#include "core/clipboard/qt_clipboard_access.h"
#include "core/history/history_notifier.h"
#include "core/ports/screen_context.h"
#include "core/records/clipboard_state.h"
#include "core/state/container.h"
#include "core/state/providers.h"
#include "core/storage/history_box_store.h"
#include "core/storage/persistence_service.h"
#include "core/storage/settings_store.h"
#include "desktop/edge/edge_trigger_helper.h"
#include "desktop/hotkeys/hotkey_helper.h"
#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_global_hotkeys.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop/platform/linux/x11_paste_keystroke.h"
#include "desktop_test_peers.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_desktop.h"
#include "tests/support/log_capture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

const QStringList allKeys{QStringLiteral("ctrl"), QStringLiteral("shift"), QStringLiteral("alt"),
                          QStringLiteral("c"), QStringLiteral("v")};

void key(const char *combination)
{
    xdotool({QStringLiteral("key"), QLatin1String(combination)});
}

// Another X client holding a combination on the root window, as another program's hotkey.
class OtherClientGrab {
public:
    OtherClientGrab(xcb_keysym_t keysym, uint16_t modifiers)
        : m_connection(xcb_connect(nullptr, nullptr)), m_modifiers(modifiers)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_key = X11KeyMap(m_connection).keycodeOf(keysym).value_or(0);
        const xcb_void_cookie_t grab = xcb_grab_key_checked(
            m_connection, 0, m_root, m_modifiers, m_key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t *error = xcb_request_check(m_connection, grab);
        m_held = m_key != 0 && !error;
        std::free(error);
    }
    ~OtherClientGrab() { xcb_disconnect(m_connection); }
    // Whether the server gave this client the combination.
    bool held() const { return m_held; }
    OtherClientGrab(const OtherClientGrab &) = delete;
    OtherClientGrab &operator=(const OtherClientGrab &) = delete;

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_key = 0;
    uint16_t m_modifiers;
    bool m_held = false;
};

// The base holds the counted actions first, so that they exist before the helper.
class X11Hotkeys : public ::testing::Test, protected CountedHotkeyActions {
protected:
    void SetUp() override { ASSERT_TRUE(manager.isReady()); }
    void TearDown() override { xdotool(QStringList{QStringLiteral("keyup")} + allKeys); }

    void applyDefaults()
    {
        runTask(helper.applyHotkeys(windowsHotkeyDefaults().pastePreviousJson,
                                    windowsHotkeyDefaults().pasteSequentialJson, windowsHotkeyDefaults().showMainJson));
    }

    WindowManager manager;
    X11GlobalHotkeys facility;
    HotkeyHelper helper{facility, actions()};
};

TEST_F(X11Hotkeys, EachPressTogglesOnceWhateverTheLockKeysAndHeldKeysRepeatNothing)
{
    applyDefaults();
    key("ctrl+shift+c");
    ASSERT_TRUE(waitUntil([&] { return window.toggles == 1; }));
    EXPECT_TRUE(window.visible);
    key("ctrl+shift+c");
    ASSERT_TRUE(waitUntil([&] { return window.toggles == 2; }));
    EXPECT_FALSE(window.visible);

    // With Num Lock and Caps Lock lit, the same press.
    key("Num_Lock");
    key("Caps_Lock");
    key("ctrl+shift+c");
    const bool litLocks = waitUntil([&] { return window.toggles == 3; });
    key("Num_Lock");
    key("Caps_Lock");
    ASSERT_TRUE(litLocks);

    // Held past the server's auto-repeat delay: one key-down.
    xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+shift+c")});
    runEventsFor(1500);
    xdotool({QStringLiteral("keyup"), QStringLiteral("c"), QStringLiteral("shift"),
             QStringLiteral("ctrl")});
    runEventsFor(300);
    EXPECT_EQ(window.toggles, 4);

    // A plain C, or one with other modifiers, is not the hotkey.
    key("ctrl+c");
    key("c");
    key("ctrl+alt+c");
    runEventsFor(300);
    EXPECT_EQ(window.toggles, 4);
    EXPECT_EQ(previousPastes, 0);
}

TEST_F(X11Hotkeys, ACombinationAnotherClientHoldsFailsAndTheOthersStillWork)
{
    OtherClientGrab other(XK_v, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    LogCapture log;
    applyDefaults();
    EXPECT_EQ(log.messages(QStringLiteral("HotkeyHelper")),
              QStringList{QStringLiteral("Failed to register hotkey: Ctrl+Alt+V")});
    EXPECT_FALSE(helper.registeredPasteSequentialHotkey());

    key("ctrl+shift+v");
    key("ctrl+shift+c");
    ASSERT_TRUE(waitUntil([&] { return previousPastes == 1 && window.toggles == 1; }));
    key("ctrl+alt+v");
    runEventsFor(300);
    EXPECT_EQ(sequentialPastes, 0);
}

TEST_F(X11Hotkeys, ChangedHotkeysAreLetGoAndTheNewOnesTaken)
{
    applyDefaults();
    // The show hotkey moves to Ctrl+Alt+X: Ctrl+Shift+C is free again for another client.
    runTask(helper.applyHotkeys(windowsHotkeyDefaults().pastePreviousJson, windowsHotkeyDefaults().pasteSequentialJson,
                                QStringLiteral(R"({"usageCode":458779,"modifiers":["alt","control"]})")));
    key("ctrl+shift+c");
    key("ctrl+alt+x");
    ASSERT_TRUE(waitUntil([&] { return window.toggles == 1; }));
    runEventsFor(200);
    EXPECT_EQ(window.toggles, 1);
}

TEST_F(X11Hotkeys, SuspendedHotkeysLeaveTheirKeysToOthersUntilAppliedAgain)
{
    applyDefaults();
    runTask(helper.suspendHotkeys());
    key("ctrl+shift+c");
    runEventsFor(300);
    EXPECT_EQ(window.toggles, 0);
    {
        // What the recorder, or any other program, may take meanwhile.
        OtherClientGrab show(XK_c, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
        OtherClientGrab sequential(XK_v, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        EXPECT_TRUE(show.held());
        EXPECT_TRUE(sequential.held());
    }
    applyDefaults();
    key("ctrl+shift+c");
    EXPECT_TRUE(waitUntil([&] { return window.toggles == 1; }));
}

// Swaps the key symbols of two keys in the server's keyboard map, as a layout change does; the
// map is put back when this goes.
class SwappedKeys {
public:
    SwappedKeys(xcb_keysym_t a, xcb_keysym_t b) : m_connection(xcb_connect(nullptr, nullptr))
    {
        const X11KeyMap map(m_connection);
        m_a = map.keycodeOf(a).value_or(0);
        m_b = map.keycodeOf(b).value_or(0);
        swap();
    }
    ~SwappedKeys()
    {
        swap();
        xcb_disconnect(m_connection);
    }
    SwappedKeys(const SwappedKeys &) = delete;
    SwappedKeys &operator=(const SwappedKeys &) = delete;
    xcb_keycode_t first() const { return m_a; }

private:
    void swap()
    {
        const auto row = [&](xcb_keycode_t key) {
            auto *reply = xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, key, 1), nullptr);
            std::vector<xcb_keysym_t> syms(xcb_get_keyboard_mapping_keysyms(reply),
                                           xcb_get_keyboard_mapping_keysyms(reply)
                                               + reply->keysyms_per_keycode);
            std::free(reply);
            return syms;
        };
        const std::vector<xcb_keysym_t> a = row(m_a);
        const std::vector<xcb_keysym_t> b = row(m_b);
        xcb_change_keyboard_mapping(m_connection, 1, m_a, uint8_t(b.size()), b.data());
        xcb_change_keyboard_mapping(m_connection, 1, m_b, uint8_t(a.size()), a.data());
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                            nullptr));
    }

    xcb_connection_t *m_connection;
    xcb_keycode_t m_a = 0;
    xcb_keycode_t m_b = 0;
};

TEST_F(X11Hotkeys, AKeymapChangeMovesTheGrabToTheKeyThatNowGivesTheSymbol)
{
    applyDefaults();
    xcb_keycode_t formerQ = 0;
    {
        SwappedKeys swapped(XK_q, XK_v);
        // Once the notice has been handled, V is typed on the key that was Q.
        const auto grabbed = [&](xcb_keycode_t keycode) {
            const std::vector<xcb_keycode_t> keycodes = facility.grabbedKeycodes();
            return std::count(keycodes.begin(), keycodes.end(), keycode) == 2;
        };
        ASSERT_TRUE(waitUntil([&] { return grabbed(swapped.first()); }));
        key("ctrl+shift+v");
        ASSERT_TRUE(waitUntil([&] { return previousPastes == 1; }));
        // The key that was V now gives Q and is no hotkey any more.
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+q")});
        runEventsFor(300);
        EXPECT_EQ(previousPastes, 1);
        formerQ = swapped.first();
    }
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<xcb_keycode_t> keycodes = facility.grabbedKeycodes();
        return std::count(keycodes.begin(), keycodes.end(), formerQ) == 0;
    }));
    key("ctrl+shift+v");
    EXPECT_TRUE(waitUntil([&] { return previousPastes == 2; }));
}

// The paste hotkeys end to end: the real clipboard with capture running, the real paste
// keystroke, and another program's text field.
class X11PasteHotkeys : public X11Hotkeys {
protected:
    class Screen : public ScreenContext {
    public:
        bool isMounted() const override { return true; }
        void showErrorMessage(const QString &text) override { ADD_FAILURE() << text.toStdString(); }
    };

    void SetUp() override
    {
        X11Hotkeys::SetUp();
        ASSERT_TRUE(peer.isReady());
        container.supply(persistenceProvider, &persistence);
        container.supply(clipboardAccessProvider, &clipboard);
        container.supply(hostChannelProvider, &host);
        container.supply(rootContextProvider, &screen);
        ClipboardNotifier &notifier = container.read(clipboardProvider);
        QObject::connect(&clipboard, &ClipboardAccess::changed, &notifier,
                         &ClipboardNotifier::onClipboardChanged);
        pasteHelper = std::make_unique<HotkeyHelper>(
            facility, HotkeyHelper::Actions{
                          [this] { return window.toggleWindow(); },
                          [this] { return container.read(pasteHotkeysProvider).pastePrevious(); },
                          [this] {
                              return container.read(pasteHotkeysProvider).pasteSequentially();
                          }});
        runTask(pasteHelper->applyHotkeys(windowsHotkeyDefaults().pastePreviousJson,
                                          windowsHotkeyDefaults().pasteSequentialJson,
                                          windowsHotkeyDefaults().showMainJson));
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), peer.windowText()});
    }

    // Copies the text as another program would, and waits until it is the newest entry.
    void copy(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        ASSERT_TRUE(waitUntil([&] { return onClipboard(text); })) << text.toStdString();
    }
    bool onClipboard(const QString &text)
    {
        const QList<ClipboardEntry> &history = container.read(historyProvider).state();
        const ClipboardState &state = container.read(clipboardProvider).state();
        return !history.isEmpty() && history.first().text == text && state.historyId
               && *state.historyId == history.first().id;
    }
    QStringList historyTexts()
    {
        QStringList texts;
        for (const ClipboardEntry &e : container.read(historyProvider).state())
            texts << e.text.value_or(EntryText()).toString();
        return texts;
    }

    PeerWindow peer;
    QTemporaryDir scratch;
    std::shared_ptr<SettingsStore> settingsStore{
        SettingsStore::open(scratch.filePath(QStringLiteral("settings.json")))};
    PersistenceService persistence{settingsStore, scratch.filePath(QStringLiteral("images")),
                                   nullptr, std::nullopt, false};
    QtClipboardAccess clipboard{QGuiApplication::clipboard()};
    X11HostChannel host;
    Screen screen;
    Container container;
    std::unique_ptr<HotkeyHelper> pasteHelper;
};

TEST_F(X11PasteHotkeys, PasteSequentiallyPastesAThenBThenC)
{
    for (const char *text : {"C", "B", "A"})
        copy(QLatin1String(text));
    ASSERT_EQ(historyTexts(), (QStringList{"A", "B", "C"}));
    ASSERT_TRUE(peer.clear());

    key("ctrl+alt+v");
    ASSERT_TRUE(peer.waitForText(QStringLiteral("A")));
    key("ctrl+alt+v");
    ASSERT_TRUE(peer.waitForText(QStringLiteral("AB")));
    // The write-back is captured again: B moves to the top.
    ASSERT_TRUE(waitUntil([&] { return onClipboard(QStringLiteral("B")); }));
    EXPECT_EQ(historyTexts(), (QStringList{"B", "A", "C"}));
    key("ctrl+alt+v");
    ASSERT_TRUE(peer.waitForText(QStringLiteral("ABC")));
}

TEST_F(X11PasteHotkeys, PastePreviousPastesTheEntryBeforeTheCurrentOne)
{
    for (const char *text : {"older entry", "newest entry"})
        copy(QLatin1String(text));
    ASSERT_TRUE(peer.clear());

    key("ctrl+shift+v");
    ASSERT_TRUE(peer.waitForText(QStringLiteral("older entry")));
    ASSERT_TRUE(waitUntil([&] { return onClipboard(QStringLiteral("older entry")); }));
    // Repeated presses alternate between the two newest entries.
    key("ctrl+shift+v");
    EXPECT_TRUE(peer.waitForText(QStringLiteral("older entrynewest entry")));
}

TEST_F(X11Hotkeys, ThePointerParkedAtTheWindowsEdgeShowsTheWindow)
{
    X11HostChannel host;
    EdgeTriggerHelper edge(host, window);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    xdotool({QStringLiteral("mousemove"), QString::number(screen.center().x()),
             QString::number(screen.center().y())});
    runTask(edge.updateEdgeTrigger(true, true));
    ASSERT_TRUE(edge.edgeMonitorRunning());

    // As a hand's mouse gets there: relative motion from a little inside, on beyond the edge.
    xdotool({QStringLiteral("mousemove"), QString::number(screen.right() - 30),
             QString::number(screen.center().y()), QStringLiteral("mousemove_relative"),
             QStringLiteral("--"), QStringLiteral("60"), QStringLiteral("0")});
    EXPECT_TRUE(waitUntil([&] { return window.shows == 1; }));

    runTask(edge.updateEdgeTrigger(false, true));
    xdotool({QStringLiteral("mousemove"), QString::number(screen.center().x()),
             QString::number(screen.center().y())});
}

}  // namespace
}  // namespace ostrel::test
