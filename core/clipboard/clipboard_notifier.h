#pragma once

#include "core/records/clipboard_state.h"
#include "core/state/notifier.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <chrono>
#include <functional>
#include <optional>

namespace ostrel {

class ClipboardAccess;
class HostChannel;

struct ReadClipboardAction {
    bool force = false;                  // add the content even when it equals the current state
    std::optional<QString> appName;      // the source application to record instead of asking
};

// Reads the clipboard into a state (without historyId); none when the read failed, which is
// logged on "ClipboardInfo". An empty clipboard is the empty state, not a failure.
std::optional<ClipboardState> readClipboard(ClipboardAccess &clipboard);

// Holds the current clipboard content. Its one action re-reads the clipboard and hands new
// content to the history.
class ClipboardNotifier : public StateNotifier<ClipboardState> {
    Q_OBJECT
public:
    using Waiter = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;
    // Adds the content to the history; the id of its entry, or none when nothing was added.
    using EntryAdder = std::function<QCoro::Task<std::optional<qint64>>(
        const ClipboardState &state, const std::optional<QString> &appName)>;

    ClipboardNotifier(ClipboardAccess &clipboard, HostChannel &host, QObject *parent = nullptr);

    // The waits between failed reads; a timer unless a test replaces it.
    void setWaiter(Waiter waiter) { m_wait = std::move(waiter); }
    // Without an adder nothing is added.
    void setEntryAdder(EntryAdder adder) { m_addEntry = std::move(adder); }
    // Whether the application's root context is mounted now; content read while it is not
    // is not added, and the next read adds it even when the content has not changed since
    // (the content on the clipboard at start, read before the interface is up).
    void setRootMounted(std::function<bool()> isMounted) { m_isMounted = std::move(isMounted); }

    // Runs the action; the reducer's result becomes the state. Errors of the addition end
    // the action with that error and keep the previous state. An unforced read of content that
    // another read is still adding ends without a change: one content is never added twice by
    // two changes that arrive together.
    QCoro::Task<void> dispatch(ReadClipboardAction action);
    // The clipboard-change handler: an unforced read, not awaited.
    void onClipboardChanged();
    // The reads that have started and not ended (with the additions they await), however they
    // were started: the end of the run waits for them.
    int readsInFlight() const { return m_readsInFlight; }

    QCoro::Task<ClipboardState> refreshClipboard(ReadClipboardAction action);

private:
    bool canAdd() const;

    ClipboardAccess &m_clipboard;
    HostChannel &m_host;
    Waiter m_wait;
    EntryAdder m_addEntry;
    std::function<bool()> m_isMounted;
    QList<ClipboardState> m_adding;  // the contents that reads are adding now
    std::optional<ClipboardState> m_latestRead;  // the content of the last read that was a change
    bool m_stateNotAdded = false;  // the state's content was read while nothing could add it
    int m_readsInFlight = 0;
};

}  // namespace ostrel
