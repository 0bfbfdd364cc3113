#include "paste_hotkeys.h"

#include "core/clipboard/clipboard_notifier.h"
#include "core/history/history_notifier.h"
#include "core/ports/screen_context.h"

namespace ostrel {

namespace {

bool mounted(const ScreenContext *context)
{
    return context && context->isMounted();
}

}  // namespace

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

PasteHotkeys::PasteHotkeys(RootContext root, const HistoryNotifier &history,
                           const ClipboardNotifier &clipboard, WriteBackServices writeBack,
                           PasteSequence sequence)
    : m_root(std::move(root)),
      m_history(history),
      m_clipboard(clipboard),
      m_writeBack(writeBack),
      m_sequence(sequence)
{
}

QCoro::Task<void> PasteHotkeys::pastePrevious()
{
    ScreenContext *root = m_root();
    if (!mounted(root))
        co_return;
    const QList<ClipboardEntry> history = m_history.state();
    if (history.isEmpty())
        co_return;
    const ClipboardEntry entry = pickPreviousEntry(history, m_clipboard.state().historyId);
    co_await writeEntryToClipboard(entry, root, m_writeBack);
    if (mounted(root))
        co_await simulatePaste(m_writeBack.host, root);
}

QCoro::Task<void> PasteHotkeys::pasteSequentially()
{
    ScreenContext *root = m_root();
    if (!mounted(root))
        co_return;
    PasteSequence *sequence = &m_sequence;
    const QList<ClipboardEntry> history = m_history.state();
    const ClipboardState &clipboardState = m_clipboard.state();
    const std::optional<qint64> currentHash =
        isEmptyContent(clipboardState) ? std::nullopt : std::optional(contentHash(clipboardState));
    HostChannel &host = m_writeBack.host;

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
        co_await simulatePaste(host, root);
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

    co_await writeEntryToClipboard(entry, root, m_writeBack);
    if (mounted(root)) {
        sequence->lastPastedHash = entry.hash;
        sequence->nextPasteId = nextId;
        co_await simulatePaste(host, root);
    }
}

}  // namespace ostrel
