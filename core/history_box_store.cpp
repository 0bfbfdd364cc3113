#include "history_box_store.h"

#include <stdexcept>

// Interim: the box operations arrive with the store engine. No HistoryBoxStore is created
// before then, so none of these runs.
namespace ostrel {

namespace {
[[noreturn]] void unavailable()
{
    throw std::logic_error("the history store engine is not built yet");
}
}  // namespace

QList<ClipboardEntry> HistoryBoxStore::loadEntries() const { unavailable(); }
QList<qint64> HistoryBoxStore::readOrder() const { unavailable(); }
QCoro::Task<void> HistoryBoxStore::writeChanges(QList<qint64>, std::optional<QList<qint64>>, bool,
                                                QList<ClipboardEntry>)
{
    unavailable();
    co_return;
}
QCoro::Task<void> HistoryBoxStore::replaceAllEntries(QList<ClipboardEntry>)
{
    unavailable();
    co_return;
}
QCoro::Task<qint64> HistoryBoxStore::takeNextId()
{
    unavailable();
    co_return 0;
}
QCoro::Task<void> HistoryBoxStore::setNextId(qint64)
{
    unavailable();
    co_return;
}
QCoro::Task<void> HistoryBoxStore::compactBox()
{
    unavailable();
    co_return;
}

}  // namespace ostrel
