#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace ostrel {

class ClipboardNotifier;
class HistoryNotifier;
class PersistenceService;
class ScreenContext;
class SettingsNotifier;

// What switching the history's encryption works with; each must outlive the call.
struct HistoryEncryptionSwitchServices {
    SettingsNotifier &settings;
    HistoryNotifier &history;
    ClipboardNotifier &clipboard;
    PersistenceService &persistence;
    // Asks the user; true only for an OK. Given the current setting, so that it can ask to
    // enable or to disable.
    std::function<QCoro::Task<std::optional<bool>>(bool currentlyEncrypted)> confirm;
};

// Turns the history's encryption to `value`, in this order: confirm, remember the source
// application of the newest entry (when the clipboard's content is in the history), remove
// every entry, save the setting, reset the history store for the new setting, re-read the
// clipboard by force under that application's name. A value equal to the current setting or an
// answer other than OK changes nothing. The first step that fails ends the sequence, its
// text in the screen's error message bar while the screen is shown; the steps before it stay
// done. A reset that leaves no box is such a failure: the history then lives in memory, and
// the clipboard is not read into it.
QCoro::Task<void> switchHistoryEncryption(ScreenContext &context,
                                          HistoryEncryptionSwitchServices services, bool value);

}  // namespace ostrel
