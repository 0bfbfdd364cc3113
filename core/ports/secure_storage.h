#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace ostrel {

// Raised when the secure storage cannot be reached or refuses a read or a write (no keyring
// service, a locked collection, a denied prompt). what() is the platform's own message.
class SecureStorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
    // cannot be read (still locked) is an error, never "none".
    virtual QCoro::Task<std::optional<QString>> read(QString name) = 0;
    // Creates the item or replaces its text.
    virtual QCoro::Task<void> write(QString name, QString text) = 0;
};

}  // namespace ostrel
