#include "history_encryption_key_store.h"

#include "core/support/logging.h"
#include "core/ports/secure_storage.h"

#include <QByteArray>

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace ostrel {

namespace {

const QString keyItemName = QStringLiteral("history_encryption_key_v1");

const Logger &logger()
{
    return Logger::named(QStringLiteral("HistoryEncryptionKeyStore"));
}

}  // namespace

const HistoryEncryptionKeyResult HistoryEncryptionKeyResult::missing{
    HistoryEncryptionKeyStatus::missing, std::nullopt};
const HistoryEncryptionKeyResult HistoryEncryptionKeyResult::invalid{
    HistoryEncryptionKeyStatus::invalid, std::nullopt};
const HistoryEncryptionKeyResult HistoryEncryptionKeyResult::storageUnavailable{
    HistoryEncryptionKeyStatus::storageUnavailable, std::nullopt};
const HistoryEncryptionKeyResult HistoryEncryptionKeyResult::locked{
    HistoryEncryptionKeyStatus::locked, std::nullopt};

QString toString(HistoryEncryptionKeyStatus status)
{
    const char *name = "";
    switch (status) {
    case HistoryEncryptionKeyStatus::available:
        name = "available";
        break;
    case HistoryEncryptionKeyStatus::missing:
        name = "missing";
        break;
    case HistoryEncryptionKeyStatus::invalid:
        name = "invalid";
        break;
    case HistoryEncryptionKeyStatus::storageUnavailable:
        name = "storageUnavailable";
        break;
    case HistoryEncryptionKeyStatus::locked:
        name = "locked";
        break;
    }
    return QStringLiteral("HistoryEncryptionKeyStatus.") + QLatin1String(name);
}

QCoro::Task<HistoryEncryptionKeyResult> HistoryEncryptionKeyStore::readKey()
{
    try {
        const std::optional<QString> text = co_await m_storage.read(keyItemName);
        if (!text || text->isEmpty())
            co_return HistoryEncryptionKeyResult::missing;
        // Strict: a character outside the standard alphabet makes the item damaged rather than
        // being skipped. Characters outside Latin-1 become '?', which fails as well.
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            text->toLatin1(),
            QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            logger().warning(QStringLiteral("Invalid base64 for ") + keyItemName);
            co_return HistoryEncryptionKeyResult::invalid;
        }
        const QByteArray &bytes = *decoded;
        HistoryKey key;
        if (bytes.size() != qsizetype(key.size())) {
            logger().warning(QStringLiteral("Invalid key length for ") + keyItemName +
                          QStringLiteral(": ") + QString::number(bytes.size()));
            co_return HistoryEncryptionKeyResult::invalid;
        }
        std::copy(bytes.cbegin(), bytes.cend(), key.begin());
        co_return HistoryEncryptionKeyResult::withKey(key);
    } catch (const SecureStorageLocked &) {
        co_return HistoryEncryptionKeyResult::locked;
    } catch (...) {
        logger().warning(QStringLiteral("Secure storage unavailable: ") + currentExceptionText());
        co_return HistoryEncryptionKeyResult::storageUnavailable;
    }
}

QCoro::Task<HistoryEncryptionKeyResult> HistoryEncryptionKeyStore::getOrCreateKey()
{
    HistoryEncryptionKeyResult stored = co_await readKey();
    if (stored.status == HistoryEncryptionKeyStatus::available
        || stored.status == HistoryEncryptionKeyStatus::storageUnavailable
        || stored.status == HistoryEncryptionKeyStatus::locked)
        co_return stored;
    co_return co_await createKey();
}

QCoro::Task<HistoryEncryptionKeyResult> HistoryEncryptionKeyStore::createKey()
{
    if (m_creating)
        co_return HistoryEncryptionKeyResult::locked;
    m_creating = true;
    struct Creating {
        bool &flag;
        ~Creating() { flag = false; }
    } creating{m_creating};
    try {
        // Inside the guard too: a random source that fails must not end the start-up.
        const HistoryKey key = generateHistoryKey();
        const QString text = QString::fromLatin1(
            QByteArray::fromRawData(reinterpret_cast<const char *>(key.data()),
                                    qsizetype(key.size()))
                .toBase64());
        co_await writeKey(text);
    } catch (const SecureStorageLocked &) {
        // Not made: a later attempt, once unlocked, may find the key another run stored.
        co_return HistoryEncryptionKeyResult::locked;
    } catch (...) {
        logger().warning(QStringLiteral("Failed to persist key in secure storage: ") +
                      currentExceptionText());
        co_return HistoryEncryptionKeyResult::storageUnavailable;
    }
    // What the storage holds now is the key of the history, ours or not: a box is never
    // written under a key that is not the stored one.
    HistoryEncryptionKeyResult stored = co_await readKey();
    if (stored.status == HistoryEncryptionKeyStatus::locked)
        co_return stored;
    if (stored.status != HistoryEncryptionKeyStatus::available) {
        logger().warning(QStringLiteral("Failed to persist key in secure storage: the stored "
                                        "key does not read back"));
        co_return HistoryEncryptionKeyResult::storageUnavailable;
    }
    co_return stored;
}

void HistoryEncryptionKeyStore::requestUnlock()
{
    m_storage.requestUnlock(keyItemName);
}

void HistoryEncryptionKeyStore::setUnlockListener(std::function<void()> changed)
{
    m_unlockListener = changed;
    m_storage.setUnlockListener(std::move(changed));
}

void HistoryEncryptionKeyStore::keyAnsweredLate()
{
    if (m_unlockListener)
        m_unlockListener();
}

QCoro::Task<void> HistoryEncryptionKeyStore::writeKey(QString text)
{
    co_await m_storage.write(keyItemName, text);
}

HistoryKey HistoryEncryptionKeyStore::generateHistoryKey()
{
    HistoryKey key;
    if (RAND_bytes(key.data(), int(key.size())) != 1) {
        char reason[256] = {};
        ERR_error_string_n(ERR_get_error(), reason, sizeof reason);
        throw std::runtime_error(std::string("Secure random source failed: ") + reason);
    }
    return key;
}

}  // namespace ostrel
