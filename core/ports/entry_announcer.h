#pragma once

namespace ostrel {

struct ClipboardEntry;

// The announcement of a new history entry (a toast), as the add operation calls it. Implemented
// by the notifications; supplied through entryAnnouncerProvider (none: no announcements).
class EntryAnnouncer {
public:
    virtual ~EntryAnnouncer() = default;

    // True once the toast facility was set up successfully.
    virtual bool notificationsReady() const = 0;
    // Shows the toast of the entry; withSound follows notificationSound of the settings in
    // force when the entry was captured.
    virtual void showEntryNotification(const ClipboardEntry &entry, bool withSound) = 0;
};

}  // namespace ostrel
