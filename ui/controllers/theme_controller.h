#pragma once

#include "core/records/settings_state.h"
#include "ui/theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace ostrel {

// The seed when neither a chosen colour nor a system accent colour exists.
inline constexpr quint32 defaultPrimaryColor = 0xFF607D8B;

// The seed of the themes: the chosen colour, else the system accent colour, else the default.
quint32 themeSeed(const std::optional<QColor> &primaryColor,
                  const std::optional<QColor> &systemAccentColor);

// The two settings the theme depends on; nothing else in the settings rebuilds it.
struct ThemeSettings {
    ThemeMode themeMode = ThemeMode::system;
    std::optional<QColor> primaryColor;
    friend bool operator==(const ThemeSettings &, const ThemeSettings &) = default;
};
ThemeSettings selectThemeSettings(const SettingsState &state);

// The light and dark schemes of the seed and the one in force, for QML. Colour roles are read
// by name from `colors` (theme.colors.surfaceContainerHigh). GUI thread only. Creatable from
// QML so that component tests can make their own; the program hands its one to the root.
class ThemeController : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    // 0 system, 1 light, 2 dark (the order of ThemeMode).
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY schemeChanged)
    // Invalid: none chosen.
    Q_PROPERTY(QColor primaryColor READ primaryColor WRITE setPrimaryColor NOTIFY schemeChanged)
    Q_PROPERTY(QColor systemAccentColor READ systemAccentColor WRITE setSystemAccentColor
                   NOTIFY schemeChanged)
    // The desktop's own brightness, followed in the system mode.
    Q_PROPERTY(bool systemDark READ systemDark WRITE setSystemDark NOTIFY schemeChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY schemeChanged)
    Q_PROPERTY(QColor seed READ seed NOTIFY schemeChanged)
    Q_PROPERTY(QVariantMap colors READ colors NOTIFY schemeChanged)
    // The small floating button: primary on-primary when light, the container pair when dark.
    Q_PROPERTY(QColor fabBackground READ fabBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor fabForeground READ fabForeground NOTIFY schemeChanged)
    Q_PROPERTY(int rebuilds READ rebuilds NOTIFY schemeChanged)

public:
    explicit ThemeController(QObject *parent = nullptr);

    // Takes the theme's two settings out of the state; any other change does nothing.
    void applySettings(const SettingsState &state);
    void setSystemAccent(const std::optional<QColor> &accent);

    int mode() const { return int(m_settings.themeMode); }
    void setMode(int mode);
    QColor primaryColor() const { return m_settings.primaryColor.value_or(QColor()); }
    void setPrimaryColor(const QColor &color);
    QColor systemAccentColor() const { return m_systemAccent.value_or(QColor()); }
    void setSystemAccentColor(const QColor &color);
    bool systemDark() const { return m_systemDark; }
    void setSystemDark(bool dark);

    bool dark() const;
    QColor seed() const { return QColor::fromRgba(m_seed); }
    const ColorScheme &scheme() const { return *built(dark()).scheme; }
    QVariantMap colors() const;
    QColor fabBackground() const;
    QColor fabForeground() const;
    int rebuilds() const { return m_rebuilds; }

signals:
    void schemeChanged();

private:
    void update(ThemeSettings settings, std::optional<QColor> accent, bool systemDark);

    // The seed's scheme of one brightness, built when first read: a scheme costs thousands of
    // colour-space steps, and the start changes the seed (system accent, chosen colour) before
    // anything reads it and reads one brightness only.
    struct Built {
        std::optional<ColorScheme> scheme;
        QVariantMap colors;
    };
    const Built &built(bool dark) const;

    ThemeSettings m_settings;
    std::optional<QColor> m_systemAccent;
    bool m_systemDark = false;
    quint32 m_seed = 0;
    mutable std::array<Built, 2> m_built;  // light, dark
    int m_rebuilds = 0;
};

}  // namespace ostrel
