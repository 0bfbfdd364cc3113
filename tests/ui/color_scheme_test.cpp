#include "ui/controllers/theme_controller.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/hct.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cstdlib>

namespace ostrel {
namespace {

QJsonObject oracleFixture()
{
    QFile file(QStringLiteral(OSTREL_UI_FIXTURES "/scheme_roles.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "missing fixture";
    return QJsonDocument::fromJson(file.readAll()).object();
}

quint32 argbFromHexText(const QString &text) { return text.mid(1).toUInt(nullptr, 16); }

int channelDistance(quint32 a, quint32 b)
{
    int worst = 0;
    for (int shift : {24, 16, 8, 0})
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

TEST(ColorScheme, RolesMatchTheReferenceImplementationForEverySeedAndBrightness)
{
    const QJsonArray cases = oracleFixture().value(QStringLiteral("cases")).toArray();
    ASSERT_GE(cases.size(), 24);  // a dozen seeds, both brightnesses
    int compared = 0;
    for (const QJsonValue &value : cases) {
        const QJsonObject c = value.toObject();
        const quint32 seed = argbFromHexText(c.value(QStringLiteral("seed")).toString());
        const Brightness brightness = c.value(QStringLiteral("brightness")).toString()
                                              == QLatin1String("dark")
                                          ? Brightness::dark
                                          : Brightness::light;
        const ColorScheme ours = buildColorScheme(seed, brightness);
        const QJsonObject expected = c.value(QStringLiteral("colors")).toObject();
        for (const auto &[role, argb] : ours.roles()) {
            if (!expected.contains(role))
                continue;  // shadow and scrim: black, not in the table
            const quint32 theirs = argbFromHexText(expected.value(role).toString());
            EXPECT_LE(channelDistance(argb, theirs), 1)
                << c.value(QStringLiteral("seed")).toString().toStdString() << " "
                << c.value(QStringLiteral("brightness")).toString().toStdString() << " "
                << role.toStdString() << ": ours " << std::hex << argb << " theirs " << theirs;
            ++compared;
        }
    }
    EXPECT_GT(compared, 24 * 20);
}

TEST(ColorScheme, NeutralRolesArePureGreyWhateverTheSeed)
{
    const QStringList neutral = {"surface", "onSurface", "surfaceVariant", "onSurfaceVariant",
                                 "surfaceContainerLowest", "surfaceContainerLow",
                                 "surfaceContainer", "surfaceContainerHigh",
                                 "surfaceContainerHighest", "outline", "outlineVariant",
                                 "inverseSurface", "inverseOnSurface"};
    for (quint32 seed : {0xFFFF0000u, 0xFF00FF00u, 0xFF6750A4u, 0xFF607D8Bu}) {
        for (Brightness b : {Brightness::light, Brightness::dark}) {
            for (const auto &[role, argb] : buildColorScheme(seed, b).roles()) {
                if (!neutral.contains(role))
                    continue;
                const int r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, bl = argb & 0xFF;
                EXPECT_TRUE(r == g && g == bl) << role.toStdString() << std::hex << " " << argb;
            }
        }
    }
}

TEST(ColorScheme, ToneIsLstarOfTheResult)
{
    for (double tone : {10.0, 40.0, 80.0, 95.0}) {
        const quint32 argb = Hct::toArgb(265.0, 40.0, tone);
        EXPECT_NEAR(lstarFromArgb(argb), tone, 0.5);
        // Eight-bit rounding moves the hue of very dark and very light colours further.
        if (tone > 20 && tone < 90) {
            EXPECT_NEAR(Hct::fromArgb(argb).hue, 265.0, 2.0);
        }
    }
}

TEST(ThemeSeed, ChosenColourThenAccentThenDefault)
{
    const QColor chosen(0xFF112233), accent(0xFF445566);
    struct Case {
        std::optional<QColor> primary, accent;
        quint32 seed;
    } cases[] = {
        {chosen, accent, 0xFF112233u},
        {chosen, std::nullopt, 0xFF112233u},
        {QColor::fromRgba(defaultPrimaryColor), accent, defaultPrimaryColor},
        {std::nullopt, accent, 0xFF445566u},
        {std::nullopt, std::nullopt, defaultPrimaryColor},
    };
    for (const Case &c : cases)
        EXPECT_EQ(themeSeed(c.primary, c.accent), c.seed);
}

TEST(ThemeController, FloatingButtonColoursDifferBetweenLightAndDark)
{
    ThemeController theme;
    theme.setMode(int(ThemeMode::light));
    const ColorScheme light = theme.scheme();
    EXPECT_EQ(theme.fabBackground().rgba(), light.primary);
    EXPECT_EQ(theme.fabForeground().rgba(), light.onPrimary);
    const QColor lightBackground = theme.fabBackground();
    theme.setMode(int(ThemeMode::dark));
    const ColorScheme dark = theme.scheme();
    EXPECT_EQ(theme.fabBackground().rgba(), dark.onPrimaryContainer);
    EXPECT_EQ(theme.fabForeground().rgba(), dark.primaryContainer);
    EXPECT_NE(theme.fabBackground(), lightBackground);
}

TEST(ThemeController, OnlyThemeModeAndPrimaryColourRebuildTheTheme)
{
    ThemeController theme;
    SettingsState state;
    theme.applySettings(state);
    QSignalSpy changes(&theme, &ThemeController::schemeChanged);
    const int rebuilds = theme.rebuilds();

    theme.applySettings(state.copyWith({.historyDepth = 5000}));
    theme.applySettings(state.copyWith({.autostart = false, .keepOnTop = true}));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(theme.rebuilds(), rebuilds);

    theme.applySettings(state.copyWith({.themeMode = ThemeMode::dark}));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(theme.dark());
    theme.applySettings(state.copyWith({.themeMode = ThemeMode::dark,
                                        .primaryColor = std::optional<QColor>(QColor(Qt::red))}));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(theme.seed(), QColor(Qt::red));
}

TEST(ThemeController, SystemModeFollowsTheDesktopsBrightness)
{
    ThemeController theme;
    EXPECT_FALSE(theme.dark());
    theme.setSystemDark(true);
    EXPECT_TRUE(theme.dark());
    EXPECT_EQ(theme.colors().value(QStringLiteral("surface")).value<QColor>().rgba(),
              buildColorScheme(defaultPrimaryColor, Brightness::dark).surface);
    theme.setMode(int(ThemeMode::light));
    EXPECT_FALSE(theme.dark());
}

}  // namespace
}  // namespace ostrel
