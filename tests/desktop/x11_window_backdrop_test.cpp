#include "desktop/platform/linux/x11_connection.h"
#include "desktop/platform/window_backdrop_factory.h"
#include "tests/support/coro_test.h"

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

}  // namespace
}  // namespace ostrel::test
