#pragma once

#include "core/ports/secure_storage.h"

#include <QObject>
#include <QPointer>

namespace ostrel {

// The secure storage on Linux: the Secret Service (gnome-keyring, KWallet, KeePassXC, …)
// through libsecret. Each name is one item of our own schema, found by its "name" attribute,
// and written to the default collection.
//
// Calls go out through libsecret's asynchronous API and resume from the GLib main context of
// the calling thread, which on Linux is Qt's own event loop: call from the GUI thread. Without
// that event loop (QT_NO_GLIB) every call fails with SecureStorageError instead of hanging.
// Reads and writes never show the service's unlock prompt: an item or a default collection
// that is locked fails with SecureStorageLocked at once, and requestUnlock shows the prompt
// without anyone waiting for it. The service's announcements that a collection changed (it
// was unlocked, or created) reach the unlock listener. No Secret Service at all fails with the
// service's message.
class SecretServiceStorage : public QObject, public SecureStorage {
    Q_OBJECT
public:
    explicit SecretServiceStorage(QObject *parent = nullptr);
    ~SecretServiceStorage() override;

    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<void> write(QString name, QString text) override;
    void requestUnlock(QString name) override;
    void setUnlockListener(std::function<void()> changed) override;

private slots:
    void onServiceChanged();

private:
    // Parameters rather than captures, so that they live in the coroutine frame.
    static QCoro::Task<void> promptForUnlock(QPointer<SecretServiceStorage> self, QString name);
    QCoro::Task<void> unlock(QString name);

    std::function<void()> m_unlockListener;
    bool m_watching = false;
    bool m_unlocking = false;  // one prompt at a time
};

}  // namespace ostrel
