#pragma once

#include "core/records/clipboard_entry.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

namespace ostrel {

class ClipboardAccess;
class HostChannel;
class PersistenceService;
class ScreenContext;
class SettingsNotifier;

// What the write-back works with; each must outlive the writes started with it.
struct WriteBackServices {
    ClipboardAccess &clipboard;
    HostChannel &host;                        // copies images and sends the paste keystroke
    const SettingsNotifier &settings;         // whether formatting is preserved, at the write
    const PersistenceService &persistence;    // the images folder
};

// Puts the entry back on the clipboard: its files as file items, else its image through the
// host's "copyImage", else its text (with HTML when formatting is preserved), else nothing.
// A failure is shown in the context's error message bar while it is mounted, else dropped.
// The context may be none; it must outlive the call.
QCoro::Task<void> writeEntryToClipboard(ClipboardEntry entry, ScreenContext *context,
                                        WriteBackServices services);

// One item with the text and, when given, the HTML; replaces the clipboard's content.
void writeTextToClipboard(ClipboardAccess &clipboard, const QString &text,
                          const std::optional<QString> &html);
// One file-URI item per path; replaces the clipboard's content.
void writeFilesToClipboard(ClipboardAccess &clipboard, const QStringList &paths);

// Asks the host to send the paste keystroke; a failure is logged on "HotkeyHelper". Where no
// keystroke can reach the program in front (PasteByHandError) the context's message bar says to
// paste by hand, while it is mounted. The context may be none; it must outlive the call.
QCoro::Task<void> simulatePaste(HostChannel &host, ScreenContext *context);

}  // namespace ostrel
