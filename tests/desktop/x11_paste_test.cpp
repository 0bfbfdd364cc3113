#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_host_channel.h"
#include "desktop/platform/linux/x11_paste_keystroke.h"
#include "desktop_test_peers.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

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
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl"), QStringLiteral("shift"),
                 QStringLiteral("alt"), QStringLiteral("super"), QStringLiteral("v")});
    }

    PeerWindow peer;
    X11HostChannel channel;
};

TEST_F(X11Paste, PastesTheClipboardTextIntoTheFocusedFieldWhateverModifiersAreHeld)
{
    const struct {
        const char *name;
        QStringList held;  // xdotool key names, down while the paste is asked for
    } cases[] = {
        {"nothing held", {}},
        {"Shift", {QStringLiteral("shift")}},
        {"Ctrl+Shift (the paste-previous hotkey)", {QStringLiteral("ctrl"), QStringLiteral("shift")}},
        {"Ctrl+Alt (the paste-sequentially hotkey)", {QStringLiteral("ctrl"), QStringLiteral("alt")}},
        {"Super", {QStringLiteral("super")}},
    };
    X11Connection x11 = X11Connection::fromApplication();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peer.clear());
        const QString text = QStringLiteral("Grüße, %1 ✓").arg(QLatin1String(c.name));
        QGuiApplication::clipboard()->setText(text);
        if (!c.held.isEmpty())
            xdotool(QStringList{QStringLiteral("keydown")} + c.held);

        invoke(channel, QStringLiteral("simulatePaste"));

        EXPECT_TRUE(peer.waitForText(text));
        EXPECT_TRUE(heldModifierKeys(x11.handle()).empty()) << "a held modifier is down again";
    }
}

TEST_F(X11Paste, HeldShiftWouldOtherwiseSpoilThePaste)
{
    // Shows that the held-modifier cases above tell a release from none: the field ignores
    // Ctrl+Shift+V.
    QGuiApplication::clipboard()->setText(QStringLiteral("not pasted"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+v")});
    EXPECT_FALSE(peer.waitForText(QStringLiteral("not pasted"), 500));
}

}  // namespace
}  // namespace ostrel::test
