#pragma once

#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ostrel {

class ClipboardAccess;
class Container;
class ScreenContext;

// The bits of the clear dialog's answer.
enum ClearOption : int {
    clearClipboardBit = 1,
    clearHistoryBit = 2,    // entries that are not favourites
    clearFavoritesBit = 4,
};

// The dialog that asks which parts to clear; implemented by the interface. Its answer is the
// bit set above, or none when it was closed without one.
class ClearDialog {
public:
    virtual ~ClearDialog() = default;
    virtual QCoro::Task<std::optional<int>> ask(ScreenContext &context) = 0;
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
QCoro::Task<void> clearHistory(ScreenContext &context, Container &container,
                               std::optional<qint64> keepId, ClearDialog &dialog);

// Empties the system clipboard; capture then reads the empty state.
void clearClipboard(ClipboardAccess &clipboard);

}  // namespace ostrel
