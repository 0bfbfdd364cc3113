#include "clear_history.h"

#include "core/ports/clipboard_access.h"
#include "core/history/history_notifier.h"
#include "core/support/logging.h"
#include "core/storage/persistence_service.h"
#include "core/state/async.h"

namespace ostrel {

std::optional<std::function<bool(const ClipboardEntry &)>> clearTest(int bits,
                                                                     std::optional<qint64> keepId)
{
    const bool history = bits & clearHistoryBit;
    const bool favorites = bits & clearFavoritesBit;
    if (!history && !favorites)
        return std::nullopt;
    // With the clipboard kept, its entry stays so that the history and the clipboard agree.
    const std::optional<qint64> kept = (bits & clearClipboardBit) ? std::nullopt : keepId;
    return [history, favorites, kept](const ClipboardEntry &entry) {
        if (kept && entry.id == *kept)
            return false;
        return entry.isFavorite ? favorites : history;
    };
}

bool shouldCompact(qsizetype before, qsizetype after)
{
    const qsizetype removed = before - after;
    return removed >= 200 || (before > 0 && removed * 5 >= before);
}

QCoro::Task<void> clearHistory(ScreenContext &context, ClearHistoryServices services,
                               std::optional<qint64> keepId, ClearDialog &dialog)
{
    const std::optional<int> answer = co_await dialog.ask(context);
    if (!answer || *answer == 0)
        co_return;
    const int bits = *answer;
    if (auto test = clearTest(bits, keepId)) {
        HistoryNotifier &history = services.history;
        const qsizetype before = history.state().size();
        RemoveEntriesAction action{std::move(*test)};
        co_await history.dispatch(std::move(action));
        const qsizetype after = history.state().size();
        // What the store had kept of damaged or unreadable history goes with the history.
        if (bits & clearHistoryBit)
            services.persistence.discardKeptCopies();
        if (shouldCompact(before, after)) {
            detach(services.persistence.compactHistory(), Logger::named(QStringLiteral("PersistenceService")),
                   QStringLiteral("Failed to compact Quarn history box: "));
        }
    }
    if (bits & clearClipboardBit)
        clearClipboard(services.clipboard);
}

void clearClipboard(ClipboardAccess &clipboard)
{
    clipboard.write({});
}

}  // namespace ostrel
