#include "persistence_service.h"

#include "core/history_box_store.h"
#include "core/logging.h"

#include <algorithm>

namespace ostrel {

namespace {

const Logger &log()
{
    return Logger::named(QStringLiteral("PersistenceService"));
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
                                       std::optional<QString> storeDirectory, bool storeReady)
    : m_settings(std::move(settings)),
      m_imagesDirectory(std::move(imagesDirectory)),
      m_historyBox(std::move(historyBox)),
      m_storeDirectory(std::move(storeDirectory)),
      m_storeReady(storeReady)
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
    Q_UNUSED(encrypted);
    // Opening boxes comes with the store engine; until then a reset keeps the history in memory.
    log().warning(QStringLiteral("Failed to reset Quarn history store: ")
                  + QStringLiteral("the history store is not available"));
    m_historyBox.reset();
    co_return;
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

}  // namespace ostrel
