#pragma once

#include "core/records/clipboard_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace ostrel {

class EntryAnnouncer;
class HistoryNotifier;
class PersistenceService;
class SettingsNotifier;

// The history depth as it applies: historyDepth limited to 10..10000.
int effectiveHistoryDepth(qint64 historyDepth);

// What an addition works with; each must outlive the additions started with it.
struct AddEntryServices {
    HistoryNotifier &history;
    const SettingsNotifier &settings;  // the settings in force at the addition
    PersistenceService &persistence;   // the id counter and the images folder
    EntryAnnouncer *announcer = nullptr;  // none: no announcements
};

// Adds captured content to the history under the settings in force: ignored images and files
// add nothing and take no id; the text is cut to 1,048,576 code units (then without HTML), HTML
// is kept only when formatting is preserved; the hash covers the content as read. Gives the id
// of the added or moved entry, none when nothing was added. Errors of the id counter or of the
// save reach the caller.
QCoro::Task<std::optional<qint64>> addToHistory(AddEntryServices services, ClipboardState state,
                                                std::optional<QString> appName);

}  // namespace ostrel
