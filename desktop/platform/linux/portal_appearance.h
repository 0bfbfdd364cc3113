#pragma once

#include "desktop/appearance/system_appearance.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace ostrel {

// The desktop's look on Linux: the settings portal's appearance namespace on the session bus
// ("accent-color", "color-scheme"), and KDE's colour settings (kdeglobals) as the theme.
// No bus, no portal or no file: none, or an exception, never a hang (calls time out).
class AppearanceChangeWatch;

class PortalAppearance : public SystemAppearance {
public:
    // The kdeglobals file to read (empty: the user's configuration folder's) and the bus the
    // portal is on.
    explicit PortalAppearance(QString kdeGlobalsPath = {},
                              QDBusConnection bus = QDBusConnection::sessionBus());
    ~PortalAppearance() override;

    QCoro::Task<std::optional<QColor>> dynamicPalettePrimary80() override;
    QCoro::Task<std::optional<QColor>> dynamicAccentColor() override;
    QCoro::Task<std::optional<QColor>> systemThemeAccentColor() override;
    QCoro::Task<std::optional<bool>> prefersDark() override;
    void watchColorScheme(std::function<void()> onChange) override;
    void stopWatching() override;

private:
    QString m_kdeGlobalsPath;
    QDBusConnection m_bus;
    std::unique_ptr<AppearanceChangeWatch> m_watch;
};

// The accent colour of a kdeglobals text: [General] AccentColor, else [Colors:Selection]
// BackgroundNormal, each "r,g,b"; none when neither is there or well formed.
std::optional<QColor> kdeAccentColor(const QString &kdeGlobals);

}  // namespace ostrel
