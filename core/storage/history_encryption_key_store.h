#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace ostrel {

class SecureStorage;

// The 32-byte key of the encrypted history box.
using HistoryKey = std::array<quint8, 32>;

// Why reading the history key gave a key or not. Used only by identity and by its text form.
// `locked`: the storage is there but locked (its prompt dismissed or not answered yet); the
// key may well be stored, so nothing may act as if it were missing.
enum class HistoryEncryptionKeyStatus { available, missing, invalid, storageUnavailable, locked };

// "HistoryEncryptionKeyStatus." followed by the value's name.
QString toString(HistoryEncryptionKeyStatus status);

// A read of the history key: `key` is present exactly when `status` is available. Has no text
// form on purpose, so that the key cannot end up in a log line.
struct HistoryEncryptionKeyResult {
    HistoryEncryptionKeyStatus status = HistoryEncryptionKeyStatus::missing;
    std::optional<HistoryKey> key;

    static HistoryEncryptionKeyResult withKey(const HistoryKey &key)
    {
        return {HistoryEncryptionKeyStatus::available, key};
    }
    // The fixed results without a key.
    static const HistoryEncryptionKeyResult missing;
    static const HistoryEncryptionKeyResult invalid;
    static const HistoryEncryptionKeyResult storageUnavailable;
    static const HistoryEncryptionKeyResult locked;

    friend bool operator==(const HistoryEncryptionKeyResult &,
                           const HistoryEncryptionKeyResult &) = default;
};

// Keeps the history key in the user's secure storage under "history_encryption_key_v1" as
// standard base64 text. Makes a new key when none or only a damaged one is stored; never
// deletes the item. Logs only on "HistoryEncryptionKeyStore", at WARNING, and never the key.
//
// GUI thread only. The storage must outlive this object.
class HistoryEncryptionKeyStore {
public:
    explicit HistoryEncryptionKeyStore(SecureStorage &storage) : m_storage(storage) {}

    // Never fails: a storage failure is the result storageUnavailable, a locked storage the
    // result locked (logged by the caller, which knows what waits for it).
    QCoro::Task<HistoryEncryptionKeyResult> readKey();
    // available, storageUnavailable or locked, never fails. A storage that cannot be read never
    // leads to a new key; a new key counts only once it is stored.
    QCoro::Task<HistoryEncryptionKeyResult> getOrCreateKey();
    // The second half of getOrCreateKey, for a caller that has read the item itself and found
    // it missing or damaged: makes a key, stores it, then reads the item back and answers what
    // is stored (so that a key another process stored meanwhile wins over ours). available,
    // storageUnavailable or locked (the collection a new item goes to is locked), never fails.
    // While a key is being stored (the keyring may be asking the user first), a second call
    // makes no second key and answers locked: the first one's answer is the key.
    QCoro::Task<HistoryEncryptionKeyResult> createKey();
    // The storage's unlock prompt for the key's item, not awaited (SecureStorage::requestUnlock).
    void requestUnlock();
    // Called whenever the storage may have been unlocked (SecureStorage::setUnlockListener),
    // and by keyAnsweredLate.
    void setUnlockListener(std::function<void()> changed);
    // A read that its caller stopped waiting for has answered: asking again now gets the key.
    void keyAnsweredLate();
    // Stores the base64 text of a key; fails with the storage's error.
    QCoro::Task<void> writeKey(QString text);

    // 32 bytes from OpenSSL's secure random source; throws std::runtime_error in the unlikely
    // case that the source is not ready.
    static HistoryKey generateHistoryKey();

private:
    SecureStorage &m_storage;
    std::function<void()> m_unlockListener;
    bool m_creating = false;
};

}  // namespace ostrel
