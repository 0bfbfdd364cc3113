#include "add_entry.h"

#include "core/history/entry_images.h"
#include "core/ports/entry_notifier.h"
#include "core/history/history_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "core/settings/settings_notifier.h"

#include <algorithm>

namespace ostrel {

int effectiveHistoryDepth(qint64 historyDepth)
{
    return int(std::clamp<qint64>(historyDepth, 10, 10000));
}

QCoro::Task<std::optional<qint64>> addToHistory(Container &container, ClipboardState state,
                                                std::optional<QString> appName)
{
    if (isEmptyContent(state))
        co_return std::optional<qint64>{};
    const SettingsState settings = container.read(settingsProvider).state();
    PersistenceService *persistence = container.read(persistenceProvider);
    if (settings.ignoreImages && state.image)
        co_return std::optional<qint64>{};  // the whole change, text and HTML too
    if (settings.ignoreFiles && !state.files.isEmpty())
        co_return std::optional<qint64>{};

    const qint64 id = co_await persistence->nextEntryId();
    const QDateTime moment = QDateTime::currentDateTime();
    const qint64 hash = contentHash(state);  // over the full text

    std::optional<QString> text = state.text;
    std::optional<QString> html = settings.preserveFormatting ? state.html : std::nullopt;
    if (text && text->size() > maxEntryTextLength) {
        text = text->left(maxEntryTextLength);
        html.reset();  // HTML of a cut text would no longer match it
    }

    std::function<void(const ClipboardEntry &)> onAdded;
    EntryNotifier *notifier = container.read(entryNotifierProvider);
    if (settings.showNotifications && notifier && notifier->notificationsReady()) {
        const bool withSound = settings.notificationSound;
        onAdded = [notifier, withSound](const ClipboardEntry &entry) {
            notifier->showEntryNotification(entry, withSound);
        };
    }

    const QString imagesDirectory = persistence->imagesDirectory();
    AddEntryAction action{
        .id = id,
        .text = std::move(text),
        .html = std::move(html),
        .saveImage = [state, moment, imagesDirectory] {
            return saveEntryImage(state, moment, imagesDirectory);
        },
        .files = state.files,
        .hash = hash,
        .appName = appName.value_or(QString()),
        .timestamp = moment.toUTC(),
        .depth = effectiveHistoryDepth(settings.historyDepth),
        .onAdded = std::move(onAdded),
    };
    co_await container.read(historyProvider).dispatch(std::move(action));
    co_return std::optional<qint64>{id};
}

QCoro::Task<std::optional<qint64>> addToHistoryWhenMounted(Container &container,
                                                           ClipboardState state,
                                                           std::optional<QString> appName)
{
    const ScreenContext *root = container.read(rootContextProvider);
    if (!root || !root->isMounted())
        co_return std::optional<qint64>{};
    co_return co_await addToHistory(container, std::move(state), std::move(appName));
}

}  // namespace ostrel
