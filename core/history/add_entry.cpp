#include "add_entry.h"

#include "core/history/entry_images.h"
#include "core/ports/entry_announcer.h"
#include "core/history/history_notifier.h"
#include "core/storage/persistence_service.h"
#include "core/settings/settings_notifier.h"

#include <algorithm>

namespace ostrel {

int effectiveHistoryDepth(qint64 historyDepth)
{
    return int(std::clamp<qint64>(historyDepth, 10, 10000));
}

QCoro::Task<std::optional<qint64>> addToHistory(AddEntryServices services, ClipboardState state,
                                                std::optional<QString> appName)
{
    if (isEmptyContent(state))
        co_return std::optional<qint64>{};
    const SettingsState settings = services.settings.state();
    PersistenceService &persistence = services.persistence;
    if (settings.ignoreImages && state.image)
        co_return std::optional<qint64>{};  // the whole change, text and HTML too
    if (settings.ignoreFiles && !state.files.isEmpty())
        co_return std::optional<qint64>{};

    const qint64 id = co_await persistence.nextEntryId();
    // In UTC: the local time is worked out only for an image's file name (it reads the time
    // zone, which costs more than the rest of a capture's bookkeeping).
    const QDateTime moment = QDateTime::currentDateTimeUtc();
    const qint64 hash = contentHash(state);  // over the full text

    std::optional<QString> text = state.text;
    std::optional<QString> html = settings.preserveFormatting ? state.html : std::nullopt;
    if (text && text->size() > maxEntryTextLength) {
        text = text->left(maxEntryTextLength);
        html.reset();  // HTML of a cut text would no longer match it
    }

    std::function<void(const ClipboardEntry &)> onAdded;
    EntryAnnouncer *announcer = services.announcer;
    if (settings.showNotifications && announcer && announcer->notificationsReady()) {
        const bool withSound = settings.notificationSound;
        onAdded = [announcer, withSound](const ClipboardEntry &entry) {
            announcer->showEntryNotification(entry, withSound);
        };
    }

    const QString imagesDirectory = persistence.imagesDirectory();
    AddEntryAction action{
        .id = id,
        .text = std::move(text),
        .html = std::move(html),
        .saveImage = [state, moment, imagesDirectory] {
            return saveEntryImage(state, moment.toLocalTime(), imagesDirectory);
        },
        .files = state.files,
        .hash = hash,
        .appName = appName.value_or(QString()),
        .timestamp = moment,
        .depth = effectiveHistoryDepth(settings.historyDepth),
        .onAdded = std::move(onAdded),
    };
    co_await services.history.dispatch(std::move(action));
    co_return std::optional<qint64>{persistence.currentEntryId(id)};
}

}  // namespace ostrel
