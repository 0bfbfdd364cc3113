#pragma once

#include "core/clipboard/clipboard_writer.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <optional>

namespace ostrel {

class ClipboardNotifier;
class HistoryNotifier;
class ScreenContext;

// Where a paste sequence stands; both none at start.
struct PasteSequence {
    std::optional<qint64> lastPastedHash;  // what the last press put on (or found on) the clipboard
    std::optional<qint64> nextPasteId;     // the entry the next press pastes
};

// The entry before the current one: position 1 unless the current entry is found, then the one
// after it (position 1 after the last). The history must not be empty.
ClipboardEntry pickPreviousEntry(const QList<ClipboardEntry> &history,
                                 std::optional<qint64> currentId);

// The two paste hotkeys (HotkeyHelper) and the sequence state they keep for the run. Both work
// on the root context and do nothing while it is missing or not mounted; they read the history
// and the clipboard state at the press. The notifiers and services must outlive this object.
// GUI thread only.
class PasteHotkeys {
public:
    // The application's root context as it is at the press; none while nothing stands for it.
    using RootContext = std::function<ScreenContext *()>;

    PasteHotkeys(RootContext root, const HistoryNotifier &history,
                 const ClipboardNotifier &clipboard, WriteBackServices writeBack,
                 PasteSequence sequence = {});
    PasteHotkeys(const PasteHotkeys &) = delete;
    PasteHotkeys &operator=(const PasteHotkeys &) = delete;

    QCoro::Task<void> pastePrevious();
    // Changes the sequence; a press that finds the root gone leaves it as it was.
    QCoro::Task<void> pasteSequentially();

    const PasteSequence &sequence() const { return m_sequence; }

private:
    RootContext m_root;
    const HistoryNotifier &m_history;
    const ClipboardNotifier &m_clipboard;
    WriteBackServices m_writeBack;
    PasteSequence m_sequence;
};

}  // namespace ostrel
