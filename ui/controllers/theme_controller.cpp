#include "ui/controllers/theme_controller.h"

#include <algorithm>

namespace ostrel {

quint32 themeSeed(const std::optional<QColor> &primaryColor,
                  const std::optional<QColor> &systemAccentColor)
{
    if (primaryColor && primaryColor->isValid())
        return primaryColor->rgba();
    if (systemAccentColor && systemAccentColor->isValid())
        return systemAccentColor->rgba();
    return defaultPrimaryColor;
}

ThemeSettings selectThemeSettings(const SettingsState &state)
{
    return {state.themeMode, state.primaryColor};
}

namespace {

QVariantMap colorMap(const ColorScheme &scheme)
{
    QVariantMap map;
    for (const auto &[name, argb] : scheme.roles())
        map.insert(name, QColor::fromRgba(argb));
    return map;
}

std::optional<QColor> validOrNone(const QColor &color)
{
    return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

}  // namespace

ThemeController::ThemeController(QObject *parent) : QObject(parent)
{
    update(m_settings, m_systemAccent, m_systemDark);
}

void ThemeController::applySettings(const SettingsState &state)
{
    update(selectThemeSettings(state), m_systemAccent, m_systemDark);
}

void ThemeController::setSystemAccent(const std::optional<QColor> &accent)
{
    update(m_settings, accent, m_systemDark);
}

void ThemeController::setMode(int mode)
{
    ThemeSettings next = m_settings;
    next.themeMode = ThemeMode(std::clamp(mode, 0, 2));
    update(next, m_systemAccent, m_systemDark);
}

void ThemeController::setPrimaryColor(const QColor &color)
{
    ThemeSettings next = m_settings;
    next.primaryColor = validOrNone(color);
    update(next, m_systemAccent, m_systemDark);
}

void ThemeController::setSystemAccentColor(const QColor &color)
{
    update(m_settings, validOrNone(color), m_systemDark);
}

void ThemeController::setSystemDark(bool dark) { update(m_settings, m_systemAccent, dark); }

void ThemeController::update(ThemeSettings settings, std::optional<QColor> accent, bool systemDark)
{
    const quint32 seed = themeSeed(settings.primaryColor, accent);
    const bool first = m_rebuilds == 0;
    const bool changed = first || settings != m_settings || seed != m_seed || accent != m_systemAccent
                         || systemDark != m_systemDark;
    m_settings = std::move(settings);
    m_systemAccent = std::move(accent);
    m_systemDark = systemDark;
    if (!changed)
        return;
    if (first || seed != m_seed) {
        m_seed = seed;
        m_built = {};
    }
    ++m_rebuilds;
    if (!first)
        emit schemeChanged();
}

bool ThemeController::dark() const
{
    switch (m_settings.themeMode) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    case ThemeMode::system: break;
    }
    return m_systemDark;
}

const ThemeController::Built &ThemeController::built(bool dark) const
{
    Built &b = m_built[dark ? 1 : 0];
    if (!b.scheme) {
        b.scheme = buildColorScheme(m_seed, dark ? Brightness::dark : Brightness::light);
        b.colors = colorMap(*b.scheme);
    }
    return b;
}

QVariantMap ThemeController::colors() const { return built(dark()).colors; }

QColor ThemeController::fabBackground() const
{
    const ColorScheme &s = scheme();
    return QColor::fromRgba(dark() ? s.onPrimaryContainer : s.primary);
}

QColor ThemeController::fabForeground() const
{
    const ColorScheme &s = scheme();
    return QColor::fromRgba(dark() ? s.primaryContainer : s.onPrimary);
}

}  // namespace ostrel
