#pragma once

#include "core/ports/clear_dialog.h"
#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ostrel {

class ClipboardAccess;
class HistoryNotifier;
class PersistenceService;
class ScreenContext;

// What clearing works with; each must outlive the call.
struct ClearHistoryServices {
    HistoryNotifier &history;
    PersistenceService &persistence;  // compacts the box after a large removal
    ClipboardAccess &clipboard;
};

// The test that removes the entries chosen by the bits: when the clipboard is kept, the entry
// that holds its content (keepId) stays. None when no entry is to be removed.
std::optional<std::function<bool(const ClipboardEntry &)>> clearTest(int bits,
                                                                     std::optional<qint64> keepId);

// Whether a removal from before to after entries is worth compacting the box: at least 200
// entries, or at least a fifth of a history that was not empty.
bool shouldCompact(qsizetype before, qsizetype after);

// Asks the dialog, removes the chosen entries (starting the compaction when enough went, not
// awaited), then clears the clipboard when asked. keepId is the historyId of the current
// ClipboardState. The context and the dialog must outlive the call.
QCoro::Task<void> clearHistory(ScreenContext &context, ClearHistoryServices services,
                               std::optional<qint64> keepId, ClearDialog &dialog);

// Empties the system clipboard; capture then reads the empty state.
void clearClipboard(ClipboardAccess &clipboard);

}  // namespace ostrel
