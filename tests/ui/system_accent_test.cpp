#include "desktop/platform/linux/portal_appearance.h"
#include "tests/support/coro_test.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/system_accent.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ostrel {
namespace {

// A step answers a colour, answers none, or fails.
struct Step {
    enum Kind { colour, none, fails } kind = none;
    quint32 argb = 0;
};

class FakeAppearance : public SystemAppearance {
public:
    Step palette, accent, theme;
    int calls = 0;

    QCoro::Task<std::optional<QColor>> dynamicPalettePrimary80() override { return answer(palette); }
    QCoro::Task<std::optional<QColor>> dynamicAccentColor() override { return answer(accent); }
    QCoro::Task<std::optional<QColor>> systemThemeAccentColor() override { return answer(theme); }
    QCoro::Task<std::optional<bool>> prefersDark() override { co_return std::optional<bool>{}; }

private:
    QCoro::Task<std::optional<QColor>> answer(Step step)
    {
        ++calls;
        if (step.kind == Step::fails)
            throw std::runtime_error("facility failed");
        if (step.kind == Step::none)
            co_return std::optional<QColor>{};
        co_return std::optional<QColor>(QColor::fromRgba(step.argb));
    }
};

quint32 derivedPrimary(quint32 argb) { return buildColorScheme(argb, Brightness::light).primary; }

TEST(SystemAccent, EachStepFallsToTheNextAndTheAnswerIsNeverMissing)
{
    const Step palette{Step::colour, 0xFF123456}, accent{Step::colour, 0xFFE91E63},
        theme{Step::colour, 0xFF0F9D58}, none{Step::none}, fails{Step::fails};
    struct Case {
        const char *name;
        Step palette, accent, theme;
        quint32 expected;
    } cases[] = {
        {"palette used unchanged", palette, accent, theme, 0xFF123456},
        {"accent derived", none, accent, theme, derivedPrimary(0xFFE91E63)},
        {"failing palette, accent derived", fails, accent, theme, derivedPrimary(0xFFE91E63)},
        {"theme derived", none, none, theme, derivedPrimary(0xFF0F9D58)},
        {"failing accent, theme derived", none, fails, theme, derivedPrimary(0xFF0F9D58)},
        {"failing theme: the fall-back", none, none, fails, derivedPrimary(accentFallbackColor)},
        {"nothing anywhere: the fall-back", fails, fails, none, derivedPrimary(accentFallbackColor)},
    };
    for (const Case &c : cases) {
        FakeAppearance appearance;
        appearance.palette = c.palette;
        appearance.accent = c.accent;
        appearance.theme = c.theme;
        const std::optional<QColor> answer = test::runTask(resolveSystemAccentColor(appearance));
        ASSERT_TRUE(answer.has_value()) << c.name;
        EXPECT_EQ(answer->rgba(), c.expected) << c.name;
    }
}

TEST(SystemAccent, TheFallBackIsTheReferencePrimaryOf007AFF)
{
    // The reference implementation's light primary for 0xFF007AFF (tests/ui/fixtures).
    EXPECT_EQ(derivedPrimary(accentFallbackColor), 0xFF005BC1u);
}

TEST(KdeAccentColor, AccentColourBeforeSelectionColourAndBadTextsGiveNone)
{
    struct Case {
        const char *text;
        std::optional<QColor> expected;
    } cases[] = {
        {"[General]\nAccentColor=61,174,233\n[Colors:Selection]\nBackgroundNormal=1,2,3\n",
         QColor(61, 174, 233)},
        {"[Colors:Selection]\nBackgroundNormal=1,2,3\n", QColor(1, 2, 3)},
        {"[General]\nAccentColor=300,0,0\n", std::nullopt},
        {"[Other]\nAccentColor=1,2,3\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kdeAccentColor(QString::fromUtf8(c.text)), c.expected) << c.text;
}

}  // namespace
}  // namespace ostrel
