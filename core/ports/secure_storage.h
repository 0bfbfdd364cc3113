#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace ostrel {

// Raised when the secure storage cannot be reached or refuses a read or a write (no keyring
// service, a locked collection, a denied prompt). what() is the platform's own message.
class SecureStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The storage is there but locked: the item (or the collection a new item goes to) cannot be
// read or written until the user unlocks it. Nothing is known about the item's text then: a
// locked storage is never a missing item.
class SecureStorageLocked : public SecureStorageError {
public:
    using SecureStorageError::SecureStorageError;
};

// The user's secure storage: a platform store that protects one text item per name for the
// signed-in user (the Secret Service on Linux, DPAPI on Windows).
//
// Lives on the GUI thread; implementations resume every call there. Both calls fail with
// SecureStorageError.
class SecureStorage {
public:
    SecureStorage() = default;
    virtual ~SecureStorage() = default;
    SecureStorage(const SecureStorage &) = delete;
    SecureStorage &operator=(const SecureStorage &) = delete;

    // The item's text, or none when no item of that name exists. An item that exists but
    // cannot be read (still locked) fails with SecureStorageLocked, never "none". Never waits
    // for the user: a locked storage is reported, not unlocked.
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // Creates the item or replaces its text; SecureStorageLocked when the storage that would
    // hold it is locked.
    virtual QCoro::Task<void> write(QString name, QString text) = 0;

    // Asks the user to unlock what holds the item `name` (or, when there is none, what a new
    // item would go to), through the storage's own prompt. Not awaited: the outcome reaches the
    // unlock listener. Nothing in a storage that has no prompt.
    virtual void requestUnlock(QString name) { (void)name; }
    // `changed` is called whenever the storage may have been unlocked (the service announced a
    // change, or an unlock request ended); it replaces an earlier listener. Nothing in a storage
    // that announces nothing.
    virtual void setUnlockListener(std::function<void()> changed) { (void)changed; }
};

}  // namespace ostrel
