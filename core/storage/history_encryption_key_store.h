#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <array>
#include <optional>

namespace ostrel {

class SecureStorage;

// The 32-byte key of the encrypted history box.
using HistoryKey = std::array<quint8, 32>;

// Why reading the history key gave a key or not. Used only by identity and by its text form.
enum class HistoryEncryptionKeyStatus { available, missing, invalid, storageUnavailable };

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

    // Never fails: a storage failure is the result storageUnavailable.
    QCoro::Task<HistoryEncryptionKeyResult> readKey();
    // available or storageUnavailable, never fails. A storage that cannot be read never leads
    // to a new key; a new key counts only once it is stored.
    QCoro::Task<HistoryEncryptionKeyResult> getOrCreateKey();
    // The second half of getOrCreateKey, for a caller that has read the item itself and found
    // it missing or damaged: makes a key, stores it, then reads the item back and answers what
    // is stored (so that a key another process stored meanwhile wins over ours). available or
    // storageUnavailable, never fails.
    QCoro::Task<HistoryEncryptionKeyResult> createKey();
    // Stores the base64 text of a key; fails with the storage's error.
    QCoro::Task<void> writeKey(QString text);

    // 32 bytes from OpenSSL's secure random source; throws std::runtime_error in the unlikely
    // case that the source is not ready.
    static HistoryKey generateHistoryKey();

private:
    SecureStorage &m_storage;
};

}  // namespace ostrel
