// The desktop's look on Windows: the accent colour the DWM paints with and the apps' light or
// dark theme from the personalisation key. No dynamic palette is derived.

#include "desktop/platform/system_appearance_factory.h"

#include "desktop/platform/win32/host_services.h"

#include <dwmapi.h>

namespace ostrel {

namespace {

class RegistryAppearance final : public SystemAppearance {
public:
    QCoro::Task<std::optional<QColor>> dynamicPalettePrimary80() override
    {
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<QColor>> dynamicAccentColor() override
    {
        co_return accent();
    }

    QCoro::Task<std::optional<QColor>> systemThemeAccentColor() override
    {
        co_return accent();
    }

    QCoro::Task<std::optional<bool>> prefersDark() override
    {
        co_return win32::appsUseDarkTheme();
    }

private:
    static std::optional<QColor> accent()
    {
        DWORD argb = 0;
        BOOL opaque = FALSE;
        if (FAILED(DwmGetColorizationColor(&argb, &opaque)))
            return std::nullopt;
        return QColor::fromRgb(QRgb(argb | 0xFF000000u));
    }
};

}  // namespace

std::unique_ptr<SystemAppearance> createSystemAppearance()
{
    return std::make_unique<RegistryAppearance>();
}

}  // namespace ostrel
