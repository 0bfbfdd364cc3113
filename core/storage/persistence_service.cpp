#include "persistence_service.h"

#include "core/storage/history_adapters.h"
#include "core/storage/history_box_store.h"
#include "core/storage/history_encryption_key_store.h"
#include "core/support/logging.h"
#include "core/storage/settings_store.h"
#include "core/storage/settings_store_access.h"
#include "core/storage/support_folder.h"
#include "store/aes_cbc_cipher.h"
#include "store/box.h"
#include "store/quarn_engine.h"

#include <QDir>

#include <algorithm>
#include <stdexcept>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("PersistenceService"));
}

QString storeDirectoryIn(const QString &supportFolder)
{
    return QDir(supportFolder).filePath(QStringLiteral("quarn"));
}

void createFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error("Cannot create the folder " + path.toStdString());
}

qint64 highestId(const QList<ClipboardEntry> &entries)
{
    qint64 highest = 0;
    for (const ClipboardEntry &e : entries)
        highest = std::max(highest, e.id);
    return highest;
}

}  // namespace

PersistenceService::PersistenceService(std::shared_ptr<SettingsStore> settings,
                                       QString imagesDirectory,
                                       std::unique_ptr<HistoryBoxStore> historyBox,
                                       std::optional<QString> storeDirectory, bool storeReady,
                                       quarn::Quarn *engine, HistoryEncryptionKeyStore *keys)
    : m_settings(std::move(settings)),
      m_imagesDirectory(std::move(imagesDirectory)),
      m_historyBox(std::move(historyBox)),
      m_storeDirectory(std::move(storeDirectory)),
      m_storeReady(storeReady),
      m_engine(engine),
      m_keys(keys)
{
}

PersistenceService::~PersistenceService() = default;

QList<ClipboardEntry> PersistenceService::loadHistory() const
{
    return m_historyBox ? m_historyBox->loadEntries() : m_memoryEntries;
}

QCoro::Task<void> PersistenceService::saveHistory(bool orderChanged, QList<ClipboardEntry> entries,
                                                  SaveOptions options)
{
    if (!m_historyBox) {
        setMemoryEntries(std::move(entries));
        co_return;
    }
    std::optional<QList<qint64>> order;
    if (orderChanged) {
        QList<qint64> ids;
        ids.reserve(entries.size());
        for (const ClipboardEntry &e : entries)
            ids << e.id;
        order = std::move(ids);
    }
    co_await m_historyBox->writeChanges(std::move(options.deleted), std::move(order),
                                        options.resetNextId, std::move(options.changed));
}

QCoro::Task<qint64> PersistenceService::nextEntryId()
{
    if (m_historyBox)
        co_return co_await m_historyBox->takeNextId();
    m_memoryLastId += 1;
    co_return m_memoryLastId;
}

void PersistenceService::setMemoryEntries(QList<ClipboardEntry> entries)
{
    m_memoryLastId = entries.isEmpty() ? 0 : std::max(m_memoryLastId, highestId(entries));
    m_memoryEntries = std::move(entries);
}

QCoro::Task<void> PersistenceService::flushMemoryEntries()
{
    if (!m_historyBox || m_memoryEntries.isEmpty())
        co_return;
    const QList<ClipboardEntry> entries = m_memoryEntries;
    co_await m_historyBox->replaceAllEntries(entries);
    co_await m_historyBox->setNextId(highestId(entries));
    setMemoryEntries({});
}

QCoro::Task<void> PersistenceService::resetHistoryStore(bool encrypted)
{
    if (!m_storeDirectory || m_storeDirectory->isEmpty())
        m_storeDirectory = storeDirectoryIn(supportFolderPath());
    try {
        if (!m_engine || !m_keys)
            throw std::logic_error("no history store engine in this run");
        createFolder(*m_storeDirectory);
        if (!m_storeReady) {
            co_await m_engine->initInDocuments(*m_storeDirectory);
            m_storeReady = true;
        }
        registerHistoryAdapters(m_engine->types());
        for (const QString &name : {QStringLiteral("history_enc"), QStringLiteral("history_plain")}) {
            if (m_engine->isBoxOpen(name)) {
                const std::shared_ptr<quarn::Box> open = m_engine->getOpenBox(name);
                co_await open->close();
            }
            try {
                co_await m_engine->deleteBoxFiles(name);
            } catch (...) {
                // A box whose files cannot be deleted is replaced all the same.
            }
        }
        std::shared_ptr<quarn::Box> box = co_await openHistoryBox(
            *m_engine, *m_keys, encrypted, QStringLiteral("using unencrypted history box."));
        m_historyBox = std::make_unique<HistoryBoxStore>(std::move(box));
        co_await flushMemoryEntries();
    } catch (...) {
        log().warning(QStringLiteral("Failed to reset Quarn history store: ") + currentExceptionText());
        m_historyBox.reset();
    }
}

QCoro::Task<void> PersistenceService::compactHistory()
{
    if (!m_historyBox)
        co_return;
    try {
        co_await m_historyBox->compactBox();
    } catch (...) {
        log().warning(QStringLiteral("Failed to compact Quarn history box: ") + currentExceptionText());
    }
}

QString imagesDirectoryPath()
{
    return QDir(supportFolderPath()).filePath(QStringLiteral("images"));
}

QCoro::Task<std::shared_ptr<quarn::Box>> openHistoryBox(quarn::Quarn &engine,
                                                        HistoryEncryptionKeyStore &keys,
                                                        bool encrypted, QString fallbackWording)
{
    if (encrypted) {
        const HistoryEncryptionKeyResult result = co_await keys.getOrCreateKey();
        if (result.key) {
            const QByteArrayView keyBytes(reinterpret_cast<const char *>(result.key->data()),
                                          qsizetype(result.key->size()));
            auto cipher = std::make_shared<const quarn::AesCbcCipher>(keyBytes);
            co_return co_await engine.openBox(QStringLiteral("history_enc"), cipher);
        }
        log().warning(QStringLiteral("History encryption requested but key unavailable (")
                      + toString(result.status) + QStringLiteral("); ") + fallbackWording);
    }
    co_return co_await engine.openBox(QStringLiteral("history_plain"));
}

QCoro::Task<std::unique_ptr<PersistenceService>> initPersistence(quarn::Quarn &engine,
                                                                 HistoryEncryptionKeyStore &keys)
{
    // Steps that the program cannot run without: their failures end the start.
    std::shared_ptr<SettingsStore> settings = co_await openSettings(supportFolderPath());
    const QString imagesDirectory = imagesDirectoryPath();
    const bool encrypted = SettingsAccess(*settings).read<&SettingsState::historyEncryption>();

    std::unique_ptr<HistoryBoxStore> historyBox;
    std::optional<QString> storeDirectory;
    bool storeReady = false;
    try {
        storeDirectory = storeDirectoryIn(supportFolderPath());
        createFolder(*storeDirectory);
        co_await engine.initInDocuments(*storeDirectory);
        storeReady = true;
        registerHistoryAdapters(engine.types());
        std::shared_ptr<quarn::Box> box = co_await openHistoryBox(
            engine, keys, encrypted, QStringLiteral("falling back to unencrypted history box."));
        historyBox = std::make_unique<HistoryBoxStore>(std::move(box));
    } catch (...) {
        log().warning(QStringLiteral(
                          "Quarn history store initialization failed, keeping in-memory history for now: ")
                      + currentExceptionText());
        historyBox.reset();
    }
    co_return std::make_unique<PersistenceService>(std::move(settings), imagesDirectory,
                                                   std::move(historyBox), storeDirectory,
                                                   storeReady, &engine, &keys);
}

}  // namespace ostrel
