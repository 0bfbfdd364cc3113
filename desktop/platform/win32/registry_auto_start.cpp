#include "desktop/platform/win32/registry_auto_start.h"

#include "core/support/logging.h"
#include "desktop/platform/win32/registry_run_value.h"
#include "desktop/platform/win32/version_info.h"

namespace ostrel {

bool RegistryAutoStart::setAutoStart(bool enabled)
{
    const std::wstring executable = win32::runningExecutablePath();
    const std::wstring name = win32::productNameOf(executable);
    try {
        win32::setRunValue(HKEY_CURRENT_USER, win32::runKeyPath, name, executable, enabled);
        return true;
    } catch (const std::exception &error) {
        Logger::named(QStringLiteral("AutoStartHelper"))
            .log(LogLevel::Warning, QStringLiteral("Failed to save auto start in registry"),
                 errorText(error));
        return false;
    }
}

}  // namespace ostrel
