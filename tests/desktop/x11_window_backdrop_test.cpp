#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/linux/x11_window_backdrop.h"
#include "tests/support/peer_process.h"
#include "desktop/platform/window_backdrop_factory.h"
#include "tests/support/coro_test.h"

#include <QSurfaceFormat>
#include <QWindow>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

TEST(X11WindowBackdrop, TheFrameHintFollowsTheBrightness)
{
    QWindow window;
    window.resize(200, 100);
    window.show();
    const std::unique_ptr<WindowBackdrop> backdrop = createWindowBackdrop(window);
    X11Connection x11 = X11Connection::fromApplication();
    const auto id = static_cast<xcb_window_t>(window.winId());
    for (const bool dark : {true, false, true}) {
        runTask(backdrop->setWindowBrightness(dark));
        x11.sync();
        EXPECT_EQ(x11.bytes(id, x11.atom("_GTK_THEME_VARIANT")),
                  dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light"));
    }
    EXPECT_NO_THROW(runTask(backdrop->setEffect(BackdropEffect::Acrylic, QColor(0x22DDDDDDu), false)));
}

// A window with an alpha channel, as the program's is.
class TranslucentCapableWindow : public QWindow {
public:
    TranslucentCapableWindow()
    {
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        resize(200, 100);
        show();
    }
};

// A compositor that blurs announces the blur-behind hint on the root, as it does while its
// blur runs; xcompmgr composites but never blurs.
void announceBlur(X11Connection &x11, bool on)
{
    const xcb_atom_t blur = x11.atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
    if (on)
        xcb_change_property(x11.handle(), XCB_PROP_MODE_REPLACE, x11.root(), blur, blur, 8, 0,
                            nullptr);
    else
        xcb_delete_property(x11.handle(), x11.root(), blur);
    x11.sync();
}

TEST(X11WindowBackdrop, TranslucentOnlyWhileACompositorBlursBehindIt)
{
    TranslucentCapableWindow window;
    X11WindowBackdrop backdrop(window);
    X11Connection x11 = X11Connection::fromApplication();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t blur = x11.atom("_KDE_NET_WM_BLUR_BEHIND_REGION");
    const auto hasBlurHint = [&] {
        x11.sync();
        const auto cookie = xcb_get_property(x11.handle(), 0, id, blur, XCB_ATOM_CARDINAL, 0, 1);
        const auto reply = xcbReply(xcb_get_property_reply, x11.handle(), cookie);
        return reply && reply->type == XCB_ATOM_CARDINAL;
    };
    const QColor darkTint = QColor::fromRgba(0xCC222222u);
    const QColor lightTint = QColor::fromRgba(0x22DDDDDDu);
    ASSERT_GT(window.format().alphaBufferSize(), 0) << "the X server offers no ARGB visual";

    // No compositor: what is behind would show as black, so the window stays opaque.
    ASSERT_FALSE(x11.hasCompositingManager());
    announceBlur(x11, true);
    runTask(backdrop.setEffect(BackdropEffect::Acrylic, darkTint, true));
    EXPECT_EQ(backdrop.tint(), QColor(Qt::transparent));
    EXPECT_FALSE(hasBlurHint());

    // A compositor that does not blur: opaque too.
    announceBlur(x11, false);
    auto compositor = std::make_unique<PeerProcess>(QStringLiteral("xcompmgr"), QStringList{});
    ASSERT_TRUE(waitUntil([&] { return x11.hasCompositingManager(); })) << "xcompmgr did not start";
    runTask(backdrop.setEffect(BackdropEffect::Acrylic, darkTint, true));
    EXPECT_EQ(backdrop.tint(), QColor(Qt::transparent));
    EXPECT_FALSE(hasBlurHint());

    announceBlur(x11, true);
    const struct {
        const char *name;
        BackdropEffect effect;
        QColor tint;
        QColor shown;
        bool blurred;
    } cases[] = {
        {"dark", BackdropEffect::Acrylic, darkTint, darkTint, true},
        {"light", BackdropEffect::Acrylic, lightTint, lightTint, true},
        {"high contrast", BackdropEffect::None, QColor(Qt::transparent), QColor(Qt::transparent),
         false},
        {"dark again", BackdropEffect::Acrylic, darkTint, darkTint, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runTask(backdrop.setEffect(c.effect, c.tint, true));
        EXPECT_EQ(backdrop.tint(), c.shown);
        EXPECT_EQ(hasBlurHint(), c.blurred);
    }

    // The compositor ends: the next change of the look makes the window opaque again.
    compositor.reset();
    ASSERT_TRUE(waitUntil([&] { return !x11.hasCompositingManager(); }));
    runTask(backdrop.setEffect(BackdropEffect::Acrylic, darkTint, true));
    EXPECT_EQ(backdrop.tint(), QColor(Qt::transparent));
    EXPECT_FALSE(hasBlurHint());
    announceBlur(x11, false);
}

TEST(X11WindowBackdrop, AWindowWithoutAlphaStaysOpaque)
{
    QWindow window;
    window.resize(200, 100);
    window.show();
    X11WindowBackdrop backdrop(window);
    X11Connection x11 = X11Connection::fromApplication();
    auto compositor = std::make_unique<PeerProcess>(QStringLiteral("xcompmgr"), QStringList{});
    ASSERT_TRUE(waitUntil([&] { return x11.hasCompositingManager(); })) << "xcompmgr did not start";
    announceBlur(x11, true);
    runTask(backdrop.setEffect(BackdropEffect::Acrylic, QColor::fromRgba(0xCC222222u), true));
    EXPECT_EQ(backdrop.tint(), QColor(Qt::transparent));
    announceBlur(x11, false);
}

}  // namespace
}  // namespace ostrel::test
