#pragma once

#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

namespace ostrel {

class ClipboardAccess;
class Container;
class HostChannel;
class ScreenContext;

// Puts the entry back on the clipboard: its files as file items, else its image through the
// host's "copyImage", else its text (with HTML when formatting is preserved), else nothing.
// A failure is shown in the context's error message bar while it is mounted, else dropped.
// The context may be none; it must outlive the call.
QCoro::Task<void> writeEntryToClipboard(ClipboardEntry entry, ScreenContext *context,
                                        Container &container);

// One item with the text and, when given, the HTML; replaces the clipboard's content.
void writeTextToClipboard(ClipboardAccess &clipboard, const QString &text,
                          const std::optional<QString> &html);
// One file-URI item per path; replaces the clipboard's content.
void writeFilesToClipboard(ClipboardAccess &clipboard, const QStringList &paths);

// The paste-sequence state of the process (HotkeyHelper), both none at start; changed only by
// pasteSequentially. GUI thread only.
struct PasteSequence {
    std::optional<qint64> lastPastedHash;  // what the last press put on (or found on) the clipboard
    std::optional<qint64> nextPasteId;     // the entry the next press pastes
};
extern PasteSequence pasteSequence;

// The paste hotkeys. Both work on the root context (rootContextProvider) and do nothing while
// it is missing or not mounted; they read the history and the clipboard state at the press.
QCoro::Task<void> pastePrevious(Container &container);
QCoro::Task<void> pasteSequentially(Container &container, PasteSequence *sequence = &pasteSequence);

// The entry before the current one: position 1 unless the current entry is found, then the one
// after it (position 1 after the last). The history must not be empty.
ClipboardEntry pickPreviousEntry(const QList<ClipboardEntry> &history,
                                 std::optional<qint64> currentId);

// Asks the host to send the paste keystroke; a failure is logged on "HotkeyHelper".
QCoro::Task<void> simulatePaste(HostChannel &host);

}  // namespace ostrel
