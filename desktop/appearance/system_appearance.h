#pragma once

#include <QColor>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ostrel {

// What the desktop publishes about its look. Each call may fail (an exception) or answer none
// when the desktop offers nothing; callers fall back on their own. GUI thread only.
class SystemAppearance {
public:
    virtual ~SystemAppearance() = default;

    // The primary colour at tone 80 of a dynamic palette the platform derives (none here).
    virtual QCoro::Task<std::optional<QColor>> dynamicPalettePrimary80() = 0;
    // The accent colour the user picked for the desktop.
    virtual QCoro::Task<std::optional<QColor>> dynamicAccentColor() = 0;
    // The accent colour of the desktop's colour theme, which is loaded first.
    virtual QCoro::Task<std::optional<QColor>> systemThemeAccentColor() = 0;
    // Whether the desktop prefers a dark look; none when it states no preference.
    virtual QCoro::Task<std::optional<bool>> prefersDark() = 0;

    // Calls onChange whenever the desktop's colour scheme or contrast changes, until
    // stopWatching (or another watch replaces this one). A desktop that announces nothing never
    // calls.
    virtual void watchColorScheme(std::function<void()> onChange) { (void)onChange; }
    virtual void stopWatching() {}
};

}  // namespace ostrel
