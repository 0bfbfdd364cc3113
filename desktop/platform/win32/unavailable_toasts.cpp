// Toasts on Windows need the WinRT notification API (ToastNotificationManager with the
// application user model id and the activation GUID registered through a Start menu
// shortcut), which this build does not include yet. Until it does, the system counts as
// unable to show toasts: initialize answers false, and the callers keep their reduced mode
// (no toast, nothing cancelled).

#include "desktop/platform/toast_notifications.h"

namespace ostrel {

namespace {

class UnavailableToasts final : public ToastNotifications {
public:
    QCoro::Task<bool> initialize(ToastIdentity) override { co_return false; }
    QCoro::Task<void> show(Toast) override
    {
        throw std::runtime_error("Toasts are not available in this build");
        co_return;
    }
    QCoro::Task<void> cancelAll() override { co_return; }
};

}  // namespace

std::unique_ptr<ToastNotifications> createToastNotifications()
{
    return std::make_unique<UnavailableToasts>();
}

}  // namespace ostrel
