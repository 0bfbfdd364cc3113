#pragma once

#include "core/ports/secure_storage.h"

#include <QHash>

#include <coroutine>
#include <functional>
#include <vector>

namespace ostrel::test {

// A secure storage held in memory. Reads or writes can be made to fail with SecureStorageError;
// a failed write leaves the item as it was. Locked, it behaves as a locked keyring does: an
// existing item and every write fail with SecureStorageLocked, a missing item reads as none.
// Held, its reads or writes wait until released (a keyring that is slow to answer).
class FakeSecureStorage : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString name) override;
    QCoro::Task<void> write(QString name, QString text) override;
    void requestUnlock(QString) override { ++m_unlockRequests; }
    void setUnlockListener(std::function<void()> changed) override
    {
        m_unlockListener = std::move(changed);
    }

    void lock() { m_locked = true; }
    // Unlocked, and the listener hears of it.
    void unlock()
    {
        m_locked = false;
        if (m_unlockListener)
            m_unlockListener();
    }
    int unlockRequests() const { return m_unlockRequests; }
    void holdReads() { m_holding = true; }
    // Lets every held read go on.
    void releaseReads();
    // Writes wait until released (a keyring that asks the user before it stores an item, such
    // as for the password of the keyring it makes first).
    void holdWrites() { m_holdingWrites = true; }
    void releaseWrites();

    void setItem(const QString &name, const QString &text) { m_items.insert(name, text); }
    std::optional<QString> item(const QString &name) const;

    void failReads(QString errorText = QStringLiteral("secure storage failure"))
    {
        m_readFailure = std::move(errorText);
    }
    void failWrites(QString errorText = QStringLiteral("secure storage failure"))
    {
        m_writeFailure = std::move(errorText);
    }

    // The storage can be reached again.
    void heal()
    {
        m_readFailure.reset();
        m_writeFailure.reset();
    }
    // Another process whose write of the item lands right after ours: the next successful
    // write of any item leaves `text` stored in its place.
    void overtakeNextWrite(QString text) { m_overtaking = std::move(text); }

    // Calls made, failed ones included.
    int readCount() const { return m_reads; }
    int writeCount() const { return m_writes; }

private:
    QHash<QString, QString> m_items;
    std::optional<QString> m_readFailure;
    std::optional<QString> m_writeFailure;
    std::optional<QString> m_overtaking;
    bool m_locked = false;
    int m_unlockRequests = 0;
    std::function<void()> m_unlockListener;
    bool m_holding = false;
    std::vector<std::coroutine_handle<>> m_held;
    bool m_holdingWrites = false;
    std::vector<std::coroutine_handle<>> m_heldWrites;
    int m_reads = 0;
    int m_writes = 0;
};

}  // namespace ostrel::test
