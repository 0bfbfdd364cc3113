#pragma once

#include "core/ports/secure_storage.h"

namespace ostrel {

// The secure storage on Linux: the Secret Service (gnome-keyring, KWallet, KeePassXC, …)
// through libsecret. Each name is one item of our own schema, found by its "name" attribute,
// and written to the default collection.
//
// Calls go out through libsecret's asynchronous API and resume from the GLib main context of
// the calling thread, which on Linux is Qt's own event loop: call from the GUI thread. Without
// that event loop (QT_NO_GLIB) every call fails with SecureStorageError instead of hanging.
// A locked collection is unlocked through the service's prompt; when it stays locked, or
// there is no Secret Service at all, the call fails with the service's message.
class SecretServiceStorage : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<void> write(QString name, QString text) override;
};

}  // namespace ostrel
