#include "core/storage/support_folder.h"
#include "desktop/platform/linux/portal_remote_desktop.h"
#include "desktop/platform/linux/terminal_window_classes.h"
#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop/platform/linux/x11_paste_keystroke.h"
#include "desktop_test_peers.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_portal_process.h"
#include "tests/support/private_bus.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test {
namespace {

const QStringList allKeys{QStringLiteral("ctrl"), QStringLiteral("shift"), QStringLiteral("alt"),
                          QStringLiteral("super"), QStringLiteral("v")};

class X11Paste : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.isReady());
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), peer.windowText()});
    }

    void TearDown() override
    {
        // Whatever a failed case left down must not reach the next test.
        xdotool(QStringList{QStringLiteral("keyup")} + allKeys);
    }

    PeerWindow peer;
    X11HostChannel channel;
};

// The hotkey the program registers, grabbed the way a global hotkey is on X11: its key press
// then belongs to this process until the key goes up.
class GrabbedHotkey {
public:
    GrabbedHotkey() : m_x11(X11Connection::fromApplication())
    {
        m_key = X11KeyMap(m_x11.handle()).keycodeOf(keysymV).value_or(0);
        xcb_grab_key(m_x11.handle(), 1, m_x11.root(), m_modifiers, m_key, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        m_x11.sync();
    }
    ~GrabbedHotkey()
    {
        xcb_ungrab_key(m_x11.handle(), m_key, m_x11.root(), m_modifiers);
        m_x11.sync();
    }

private:
    X11Connection m_x11;
    xcb_keycode_t m_key = 0;
    const uint16_t m_modifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
};

TEST_F(X11Paste, PastesTheClipboardTextIntoTheFocusedFieldOnceTheHotkeyIsLetGo)
{
    const struct {
        const char *name;
        QStringList held;  // xdotool key names, down when the paste is asked for
        bool letGo;        // released 150 ms later, as a user does; else held past the wait
        bool grabbed;
    } cases[] = {
        {"nothing held", {}, false, false},
        {"Ctrl+Shift+V, the paste-previous hotkey",
         {QStringLiteral("ctrl"), QStringLiteral("shift"), QStringLiteral("v")}, true, false},
        {"Ctrl+Shift+V grabbed as a global hotkey",
         {QStringLiteral("ctrl"), QStringLiteral("shift"), QStringLiteral("v")}, true, true},
        {"Ctrl+Alt+V, the paste-sequentially hotkey",
         {QStringLiteral("ctrl"), QStringLiteral("alt"), QStringLiteral("v")}, true, false},
        {"Super held past the wait", {QStringLiteral("super")}, false, false},
        {"Ctrl+Shift held past the wait", {QStringLiteral("ctrl"), QStringLiteral("shift")}, false,
         false},
    };
    X11Connection x11 = X11Connection::fromApplication();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peer.clear());
        const QString text = QStringLiteral("Grüße, %1 ✓").arg(QLatin1String(c.name));
        QGuiApplication::clipboard()->setText(text);
        const std::unique_ptr<GrabbedHotkey> hotkey =
            c.grabbed ? std::make_unique<GrabbedHotkey>() : nullptr;
        if (!c.held.isEmpty())
            xdotool(QStringList{QStringLiteral("keydown")} + c.held);
        std::unique_ptr<PeerProcess> user;
        if (c.letGo) {
            user = std::make_unique<PeerProcess>(
                QStringLiteral("xdotool"),
                QStringList{QStringLiteral("sleep"), QStringLiteral("0.15"), QStringLiteral("keyup")} +
                    c.held);
        }
        QElapsedTimer asked;
        asked.start();

        invoke(channel, QStringLiteral("simulatePaste"));

        EXPECT_TRUE(peer.waitForText(text));
        if (!c.held.isEmpty() && !c.letGo) {
            EXPECT_GE(asked.elapsed(), pasteKeyReleaseWait.count());
        }
        EXPECT_TRUE(heldModifierKeys(x11.handle()).empty()) << "a held modifier is down again";
    }
}

TEST_F(X11Paste, HeldShiftWouldOtherwiseSpoilThePaste)
{
    // Shows that the held-key cases above tell a paste from none: the field ignores
    // Ctrl+Shift+V.
    QGuiApplication::clipboard()->setText(QStringLiteral("not pasted"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")});
    EXPECT_FALSE(peer.waitForText(QStringLiteral("not pasted"), 500));
}

TEST(TerminalWindowClasses, TerminalsPasteWithCtrlShiftVEverythingElseWithCtrlV)
{
    const struct {
        const char16_t *instance, *className;
        PasteKeys keys;
    } cases[] = {
        {u"xterm", u"XTerm", PasteKeys::controlShiftV},
        {u"gnome-terminal-server", u"Gnome-terminal", PasteKeys::controlShiftV},
        {u"konsole", u"konsole", PasteKeys::controlShiftV},
        {u"xfce4-terminal", u"Xfce4-terminal", PasteKeys::controlShiftV},
        {u"Alacritty", u"Alacritty", PasteKeys::controlShiftV},
        {u"kitty", u"kitty", PasteKeys::controlShiftV},
        {u"tilix", u"Tilix", PasteKeys::controlShiftV},
        {u"some-name", u"URxvt", PasteKeys::controlShiftV},  // either name counts
        {u"Navigator", u"firefox-esr", PasteKeys::controlV},
        {u"gedit", u"Gedit", PasteKeys::controlV},
        {u"xterminal-lookalike", u"Xterminal", PasteKeys::controlV},  // whole names only
        {u"", u"", PasteKeys::controlV},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pasteKeysForWindowClass(c.instance, c.className), c.keys)
            << QString::fromUtf16(c.className).toStdString();

    // Wayland windows by their app id.
    const struct {
        const char16_t *appId;
        PasteKeys keys;
    } appIds[] = {
        {u"foot", PasteKeys::controlShiftV},
        {u"Alacritty", PasteKeys::controlShiftV},
        {u"org.gnome.Terminal", PasteKeys::controlShiftV},
        {u"org.kde.konsole", PasteKeys::controlShiftV},
        {u"org.gnome.Console", PasteKeys::controlShiftV},
        {u"com.mitchellh.ghostty", PasteKeys::controlShiftV},
        {u"firefox-esr", PasteKeys::controlV},
        {u"org.gnome.TextEditor", PasteKeys::controlV},
        {u"org.kde.konsolepart", PasteKeys::controlV},  // whole ids only
        {u"", PasteKeys::controlV},
    };
    for (const auto &c : appIds)
        EXPECT_EQ(pasteKeysForAppId(c.appId), c.keys) << QString::fromUtf16(c.appId).toStdString();
}

// A GTK program's text field (GTK 3 through python3-gi) takes Ctrl+V, as before.
TEST_F(X11Paste, PastesIntoAGtkTextFieldWithCtrlV)
{
    const QString script = QStringLiteral(R"(
import gi, sys
gi.require_version("Gtk", "3.0")
from gi.repository import Gtk, GLib
window = Gtk.Window(title="gtk peer")
entry = Gtk.Entry()
window.add(entry)
entry.connect("changed", lambda e: (print("text " + e.get_text(), flush=True)))
window.connect("map-event", lambda *a: GLib.idle_add(lambda: print("ready", flush=True)))
window.show_all()
Gtk.main()
)");
    PeerProcess gtk(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    ASSERT_EQ(gtk.readLine(), QByteArray("ready"));
    const QByteArray found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                      QStringLiteral("--name"), QStringLiteral("^gtk peer$")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
             QString::fromLatin1(found.split('\n').value(0))});

    const QString text = QStringLiteral("Grüße aus GTK");
    QGuiApplication::clipboard()->setText(text);
    invoke(channel, QStringLiteral("simulatePaste"));
    std::optional<QByteArray> line;
    while ((line = gtk.readLine()) && *line != ("text " + text).toUtf8()) {
    }
    EXPECT_TRUE(line.has_value()) << "the field never held the pasted text";
}

// xterm with its CLIPBOARD paste on Ctrl+Shift+V, as its users bind it (as shipped it pastes
// only the primary selection, with Shift+Insert), reading one line at its prompt.
TEST_F(X11Paste, PastesIntoATerminalWithItsOwnPasteKeys)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("line"));
    PeerProcess xterm(
        QStringLiteral("xterm"),
        {QStringLiteral("-xrm"),
         QStringLiteral("XTerm*VT100.translations: #override Ctrl Shift <Key>V: "
                        "insert-selection(CLIPBOARD)"),
         QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
         QStringLiteral("printf 'ready\\n' > \"$0.ready\"; IFS= read -r line; "
                        "printf '%s' \"$line\" > \"$0\""),
         out});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(out + QStringLiteral(".ready")); }));
    const QByteArray found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                      QStringLiteral("--class"), QStringLiteral("XTerm")});
    const QString window = QString::fromLatin1(found.split('\n').value(0));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

    // Nothing held: xterm would take a held Ctrl+Alt+Shift+V as its own paste keys too (it
    // allows extra modifiers), while a registered hotkey never reaches it.
    const QString text = QStringLiteral("echo 'pasted here' | wc -c");
    QGuiApplication::clipboard()->setText(text);
    invoke(channel, QStringLiteral("simulatePaste"));
    // The pasted text is at the prompt; Enter hands the line to the shell's read.
    const auto lineIs = [&](const QString &want) {
        QFile file(out);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == want;
    };
    runEventsFor(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(waitUntil([&] { return lineIs(text); }));
}

// A Wayland session (GNOME, KDE Plasma) whose compositor offers no virtual keyboard, with a
// Wayland program in front (no X11 window has XWayland's focus): the paste keys go through the
// desktop portal's remote-desktop keyboard, a fake of it on the test's own bus.
TEST(WaylandPaste, WithoutAVirtualKeyboardTheKeysGoThroughTheRemoteDesktopPortal)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isReady());
    FakePortalProcess portal(bus, QStringLiteral(OSTREL_SOURCE_DIR "/tests/support/fake_remote_desktop_portal.py"), {});
    ASSERT_TRUE(portal.isReady());
    QTemporaryDir folder;
    struct Session {
        explicit Session(const QString &folder) : display(qgetenv("WAYLAND_DISPLAY"))
        {
            setSupportFolderOverride(folder);
            qputenv("WAYLAND_DISPLAY", "ostrel-test-no-compositor");
        }
        ~Session()
        {
            if (display.isEmpty())
                qunsetenv("WAYLAND_DISPLAY");
            else
                qputenv("WAYLAND_DISPLAY", display);
            setSupportFolderOverride(std::nullopt);
        }
        QByteArray display;
    } session(folder.path());
    X11HostChannel channel(nullptr, bus.connect(QStringLiteral("program")));
    X11Connection x11 = X11Connection::fromApplication();
    xcb_set_input_focus(x11.handle(), XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    x11.sync();

    runTask(channel.invokeMethod(QStringLiteral("simulatePaste"), {}));
    EXPECT_EQ(portal.command("keys"), "[[\"NotifyKeyboardKeysym\", 65507, 1], [\"NotifyKeyboardKeysym\", "
                                      "118, 1], [\"NotifyKeyboardKeysym\", 118, 0], "
                                      "[\"NotifyKeyboardKeysym\", 65507, 0]]");
    EXPECT_TRUE(QFile::exists(remoteDesktopTokenPath(folder.path())));
}

}  // namespace
}  // namespace ostrel::test
