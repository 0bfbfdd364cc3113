#include "clipboard_writer.h"

#include "core/ports/clipboard_access.h"
#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
#include "core/ports/host_channel.h"
#include "core/support/logging.h"
#include "core/storage/persistence_service.h"
#include "core/state/providers.h"
#include "core/ports/screen_context.h"
#include "core/settings/settings_notifier.h"

#include <QUrl>

namespace ostrel {

PasteSequence pasteSequence;

namespace {

bool mounted(const ScreenContext *context)
{
    return context && context->isMounted();
}

}  // namespace

QCoro::Task<void> writeEntryToClipboard(ClipboardEntry entry, ScreenContext *context,
                                        Container &container)
{
    try {
        const bool preserveFormatting = container.read(settingsProvider).state().preserveFormatting;
        PersistenceService *persistence = container.read(persistenceProvider);
        ClipboardAccess &clipboard = *container.read(clipboardAccessProvider);
        if (hasFiles(entry)) {
            writeFilesToClipboard(clipboard, filePaths(entry));
        } else if (const auto path = imageFilePath(entry, persistence->imagesDirectory())) {
            HostChannel &host = *container.read(hostChannelProvider);
            co_await host.copyImage(*path);
        } else if (isTextEntry(entry)) {
            writeTextToClipboard(clipboard, *entry.text,
                                 preserveFormatting ? entry.html : std::optional<QString>());
        }
    } catch (...) {
        if (mounted(context))
            context->showErrorMessage(currentExceptionText());
    }
}

void writeTextToClipboard(ClipboardAccess &clipboard, const QString &text,
                          const std::optional<QString> &html)
{
    clipboard.write({ClipboardWriteItem{.text = text, .html = html}});
}

void writeFilesToClipboard(ClipboardAccess &clipboard, const QStringList &paths)
{
    QList<ClipboardWriteItem> items;
    items.reserve(paths.size());
    for (const QString &path : paths)
        items.append(ClipboardWriteItem{.fileUri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)});
    clipboard.write(items);
}

ClipboardEntry pickPreviousEntry(const QList<ClipboardEntry> &history,
                                 std::optional<qint64> currentId)
{
    if (history.size() == 1)
        return history.first();
    qsizetype found = -1;
    if (currentId) {
        for (qsizetype p = 0; p < history.size(); ++p) {
            if (history[p].id == *currentId) {
                found = p;
                break;
            }
        }
    }
    if (found < 0 || found + 1 >= history.size())
        return history[1];
    return history[found + 1];
}

QCoro::Task<void> simulatePaste(HostChannel &host)
{
    try {
        co_await host.simulatePaste();
    } catch (...) {
        Logger::named(QStringLiteral("HotkeyHelper"))
            .log(LogLevel::Warning, QStringLiteral("Failed to simulate paste"),
                 currentExceptionText());
    }
}

QCoro::Task<void> pastePrevious(Container &container)
{
    ScreenContext *root = container.read(rootContextProvider);
    if (!mounted(root))
        co_return;
    const QList<ClipboardEntry> history = container.read(historyProvider).state();
    if (history.isEmpty())
        co_return;
    const ClipboardEntry entry =
        pickPreviousEntry(history, container.read(clipboardProvider).state().historyId);
    co_await writeEntryToClipboard(entry, root, container);
    if (mounted(root))
        co_await simulatePaste(*container.read(hostChannelProvider));
}

QCoro::Task<void> pasteSequentially(Container &container, PasteSequence *sequence)
{
    ScreenContext *root = container.read(rootContextProvider);
    if (!mounted(root))
        co_return;
    const QList<ClipboardEntry> history = container.read(historyProvider).state();
    const ClipboardState &clipboardState = container.read(clipboardProvider).state();
    const std::optional<qint64> currentHash =
        isEmptyContent(clipboardState) ? std::nullopt : std::optional(contentHash(clipboardState));
    HostChannel &host = *container.read(hostChannelProvider);

    const bool continues = currentHash && sequence->lastPastedHash && sequence->nextPasteId
                           && *currentHash == *sequence->lastPastedHash;
    const auto forget = [sequence] {
        sequence->lastPastedHash.reset();
        sequence->nextPasteId.reset();
    };

    if (!continues && currentHash) {
        // A new sequence from the content on the clipboard: paste it as it is, arm the next.
        sequence->nextPasteId.reset();
        if (!history.isEmpty()) {
            qsizetype next = 0;
            for (qsizetype p = 0; p < history.size(); ++p) {
                if (history[p].hash == *currentHash) {
                    next = (p + 1) % history.size();
                    break;
                }
            }
            sequence->nextPasteId = history[next].id;
        }
        sequence->lastPastedHash = currentHash;
        co_await simulatePaste(host);
        co_return;
    }

    if (history.isEmpty()) {
        forget();
        co_return;
    }
    qsizetype pastePosition = 0;
    if (continues) {
        for (qsizetype p = 0; p < history.size(); ++p) {
            if (history[p].id == *sequence->nextPasteId) {
                pastePosition = p;
                break;
            }
        }
    }
    // Not found (or an empty clipboard) starts from the newest entry.
    const qsizetype nextPosition = (pastePosition + 1) % history.size();
    const ClipboardEntry entry = history[pastePosition];
    const qint64 nextId = history[nextPosition].id;

    co_await writeEntryToClipboard(entry, root, container);
    if (mounted(root)) {
        sequence->lastPastedHash = entry.hash;
        sequence->nextPasteId = nextId;
        co_await simulatePaste(host);
    }
}

}  // namespace ostrel
