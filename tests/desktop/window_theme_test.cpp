#include "desktop/appearance/window_theme.h"
#include "tests/support/coro_test.h"
#include "tests/support/fake_host_channel.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel::test {
namespace {

// Records what it is given; fails its frame or backdrop step on demand.
class FakeBackdrop : public WindowBackdrop {
public:
    std::optional<bool> frameDark;
    struct Effect {
        BackdropEffect effect;
        QRgb tint;
        bool dark;
    };
    std::optional<Effect> effect;
    bool failFrame = false;
    bool failEffect = false;

    QCoro::Task<void> setWindowBrightness(bool dark) override
    {
        if (failFrame)
            throw std::runtime_error("no frame");
        frameDark = dark;
        co_return;
    }
    QCoro::Task<void> setEffect(BackdropEffect e, QColor tint, bool dark) override
    {
        if (failEffect)
            throw std::runtime_error("no backdrop");
        effect = Effect{e, tint.rgba(), dark};
        co_return;
    }
};

struct BrightnessCase {
    const char *name;
    bool dark;
    QVariant highContrast;  // the host's answer; null counts as off
    BackdropEffect effect;
    QRgb tint;
    int border;
};

class WindowBrightness : public ::testing::TestWithParam<BrightnessCase> {};

TEST_P(WindowBrightness, FrameBackdropAndBorderFollowTheBrightness)
{
    const BrightnessCase &c = GetParam();
    FakeBackdrop backdrop;
    FakeHostChannel host;
    host.answer(QStringLiteral("isHighContrast"), c.highContrast);
    runTask(applyWindowBrightness(c.dark, backdrop, host));

    EXPECT_EQ(backdrop.frameDark, c.dark);
    ASSERT_TRUE(backdrop.effect);
    EXPECT_EQ(backdrop.effect->effect, c.effect);
    EXPECT_EQ(backdrop.effect->tint, c.tint) << std::hex << backdrop.effect->tint;
    EXPECT_EQ(backdrop.effect->dark, c.dark);
    ASSERT_EQ(host.methodsCalled(),
              (QStringList{QStringLiteral("isHighContrast"), QStringLiteral("setDmwBorderColor")}));
    EXPECT_EQ(host.calls().last().arguments.value(QStringLiteral("color")).toInt(), c.border);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowBrightness,
    ::testing::Values(
        BrightnessCase{"dark", true, QVariant(false), BackdropEffect::Acrylic, 0xCC222222u,
                       0x616161},
        BrightnessCase{"light", false, QVariant(false), BackdropEffect::Acrylic, 0x22DDDDDDu,
                       0xB3B3B3},
        BrightnessCase{"darkNullContrast", true, QVariant(), BackdropEffect::Acrylic,
                       0xCC222222u, 0x616161},
        BrightnessCase{"darkHighContrast", true, QVariant(true), BackdropEffect::None, 0x0u,
                       0x616161},
        BrightnessCase{"lightHighContrast", false, QVariant(true), BackdropEffect::None, 0x0u,
                       0xB3B3B3}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowBrightnessFailures, ABorderThatCannotBeSetIsIgnored)
{
    FakeBackdrop backdrop;
    FakeHostChannel host;
    host.fail(QStringLiteral("setDmwBorderColor"));
    EXPECT_NO_THROW(runTask(applyWindowBrightness(true, backdrop, host)));
    EXPECT_TRUE(backdrop.effect);
}

TEST(WindowBrightnessFailures, FrameContrastAndBackdropFailuresReachTheCaller)
{
    {
        FakeBackdrop backdrop;
        backdrop.failFrame = true;
        FakeHostChannel host;
        EXPECT_THROW(runTask(applyWindowBrightness(true, backdrop, host)), std::runtime_error);
        EXPECT_TRUE(host.calls().isEmpty());
    }
    {
        FakeBackdrop backdrop;
        FakeHostChannel host;
        host.fail(QStringLiteral("isHighContrast"));
        EXPECT_THROW(runTask(applyWindowBrightness(true, backdrop, host)), HostChannelError);
        EXPECT_FALSE(backdrop.effect);
    }
    {
        FakeBackdrop backdrop;
        backdrop.failEffect = true;
        FakeHostChannel host;
        EXPECT_THROW(runTask(applyWindowBrightness(false, backdrop, host)), std::runtime_error);
        EXPECT_EQ(host.methodsCalled(), QStringList{QStringLiteral("isHighContrast")});
    }
}

}  // namespace
}  // namespace ostrel::test
