#include "core/settings/history_encryption_switch.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
#include "core/ports/screen_context.h"
#include "core/settings/settings_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/support/logging.h"

#include <stdexcept>

namespace ostrel {

namespace {

// A failed reset leaves the history in memory without throwing; the switch stops there all the
// same, with the logged text.
class ResetFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

QCoro::Task<void> switchHistoryEncryption(ScreenContext &context,
                                          HistoryEncryptionSwitchServices services, bool value)
{
    const bool current = services.settings.state().historyEncryption;
    if (value == current)
        co_return;
    const std::optional<bool> confirmed = co_await services.confirm(current);
    if (confirmed != true)
        co_return;

    try {
        std::optional<QString> appName;
        if (services.clipboard.state().historyId && !services.history.state().isEmpty())
            appName = services.history.state().first().appName;

        RemoveEntriesAction removeAll{[](const ClipboardEntry &) { return true; }};
        co_await services.history.dispatch(std::move(removeAll));
        co_await services.settings.set<&SettingsState::historyEncryption>(value);
        co_await services.persistence.resetHistoryStore(value);
        if (!services.persistence.historyBox()) {
            const std::optional<QString> &failure = services.persistence.lastResetFailure();
            throw ResetFailed(
                (failure ? *failure : QStringLiteral("Failed to reset Quarn history store"))
                    .toStdString());
        }
        ReadClipboardAction reread{.force = true, .appName = appName};
        co_await services.clipboard.dispatch(std::move(reread));
    } catch (const std::exception &e) {
        if (context.isMounted())
            context.showErrorMessage(errorText(e));
    }
}

}  // namespace ostrel
