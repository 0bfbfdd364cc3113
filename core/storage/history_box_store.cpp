#include "history_box_store.h"

#include "core/storage/history_adapters.h"
#include "store/box.h"
#include "store/quarn_error.h"

#include <QHash>
#include <QSet>

namespace ostrel {

namespace {

const QString orderKey = QStringLiteral("__order__");
const QString nextIdKey = QStringLiteral("__next_id__");
const QString schemaVersionKey = QStringLiteral("__schema_version__");

// "__order__" as ids; none when absent or not a list. An element that is not an integer
// means the box is damaged beyond what a skipped entry can mend.
QList<qint64> orderOf(const quarn::StoreValue &value)
{
    using Kind = quarn::StoreValue::Kind;
    switch (value.kind()) {
    case Kind::IntList:
        return value.intList();
    case Kind::List: {
        QList<qint64> ids;
        ids.reserve(value.list().size());
        for (const quarn::StoreValue &element : value.list()) {
            if (element.kind() != Kind::Int)
                throw quarn::QuarnError(QStringLiteral("The history order holds ")
                                        + element.describeKind() + QStringLiteral(", not an id."));
            ids << element.intValue();
        }
        return ids;
    }
    default:
        return {};
    }
}

}  // namespace

QList<qint64> HistoryBoxStore::readOrder() const
{
    return orderOf(m_box->get(orderKey));
}

QList<ClipboardEntry> HistoryBoxStore::loadEntries() const
{
    QList<ClipboardEntry> entries;
    const QList<qint64> order = readOrder();
    entries.reserve(order.size());
    for (const qint64 id : order) {
        const quarn::StoreValue value = m_box->get(id);
        if (const ClipboardEntry *entry = value.as<ClipboardEntry>())
            entries << *entry;
    }
    return entries;
}

qint64 HistoryBoxStore::storedNextId() const
{
    const quarn::StoreValue stored = m_box->get(nextIdKey, quarn::StoreValue(qint64(0)));
    return stored.kind() == quarn::StoreValue::Kind::Int ? stored.intValue() : 0;
}

QList<qint64> HistoryBoxStore::strayIds(const QList<qint64> &order,
                                        const QList<ClipboardEntry> &changed) const
{
    QSet<qint64> named(order.cbegin(), order.cend());
    for (const ClipboardEntry &entry : changed)
        named.insert(entry.id);
    QList<qint64> strays;
    for (const quarn::StoreKey &key : m_box->keys())
        if (key.isInt() && !named.contains(key.intKey()))
            strays << key.intKey();
    return strays;
}

QCoro::Task<void> HistoryBoxStore::writeChanges(QList<qint64> deleted,
                                                std::optional<QList<qint64>> order,
                                                bool resetNextId, QList<ClipboardEntry> changed)
{
    // The box stays alive through the writes even if the service lets go of this store.
    const std::shared_ptr<quarn::Box> box = m_box;
    // A restart asked for ahead of this write has been done already; ids may have been taken
    // since, which a second restart would hand out again.
    if (resetNextId) {
        if (m_resetsAhead > 0)
            --m_resetsAhead;
        else
            m_lastId = 0;
    }
    if (!m_straysRemoved) {
        m_straysRemoved = true;
        // Without a readable order nothing can be told to be a stray; all stays.
        std::optional<QList<qint64>> named = order;
        const quarn::StoreValue stored = m_box->get(orderKey);
        if (!named && (stored.kind() == quarn::StoreValue::Kind::IntList
                       || stored.kind() == quarn::StoreValue::Kind::List)) {
            try {
                named = orderOf(stored);
            } catch (const quarn::QuarnError &) {
            }
        }
        if (named)
            deleted.append(strayIds(*named, changed));
    }

    // The counter must never fall behind an id that a stored entry in the order uses: when it
    // grew it goes first, in the same write as the entries that use the new ids; a restart
    // goes after the order that no longer names the old ids.
    const qint64 lastId = m_lastId.value_or(storedNextId());
    const bool counterChanged = m_lastId && m_writtenLastId != m_lastId;
    const bool counterGrew = counterChanged && lastId >= storedNextId();

    // One write of frames in this order; a write cut short keeps a prefix of them, and every
    // prefix is a consistent history.
    quarn::BoxEntries frames;
    if (counterGrew)
        frames.append({quarn::StoreKey(nextIdKey), quarn::StoreValue(lastId)});
    // One frame per id: the later of two entries with the same id is the one written.
    QHash<qint64, qsizetype> last;
    for (qsizetype i = 0; i < changed.size(); ++i)
        last.insert(changed[i].id, i);
    for (qsizetype i = 0; i < changed.size(); ++i)
        if (last.value(changed[i].id) == i)
            frames.emplace_back(quarn::StoreKey(changed[i].id), quarn::StoreValue::object(changed[i]));
    if (order)
        frames.append({quarn::StoreKey(orderKey), quarn::StoreValue(*order)});
    frames.append({quarn::StoreKey(schemaVersionKey), quarn::StoreValue(schemaVersion)});
    if (counterChanged && !counterGrew)
        frames.append({quarn::StoreKey(nextIdKey), quarn::StoreValue(lastId)});
    co_await box->putAll(std::move(frames));
    if (counterChanged)
        m_writtenLastId = lastId;

    if (!deleted.isEmpty()) {
        QList<quarn::StoreKey> keys;
        keys.reserve(deleted.size());
        for (const qint64 id : deleted)
            keys << quarn::StoreKey(id);
        co_await box->deleteAll(std::move(keys));
    }
}

QCoro::Task<void> HistoryBoxStore::replaceAllEntries(QList<ClipboardEntry> entries)
{
    QSet<qint64> keep;
    QList<qint64> order;
    order.reserve(entries.size());
    for (const ClipboardEntry &e : entries) {
        keep.insert(e.id);
        order << e.id;
    }
    QList<qint64> deleted;
    for (const qint64 id : readOrder())
        if (!keep.contains(id))
            deleted << id;
    const bool empty = entries.isEmpty();
    co_await writeChanges(std::move(deleted), std::move(order), empty, std::move(entries));
}

QCoro::Task<qint64> HistoryBoxStore::takeNextId()
{
    const qint64 next = m_lastId.value_or(storedNextId()) + 1;
    m_lastId = next;
    co_return next;
}

QCoro::Task<void> HistoryBoxStore::setNextId(qint64 id)
{
    m_lastId = id;
    const std::shared_ptr<quarn::Box> box = m_box;
    co_await box->put(nextIdKey, quarn::StoreValue(id));
    m_writtenLastId = id;
}

QCoro::Task<void> HistoryBoxStore::compactBox()
{
    const std::shared_ptr<quarn::Box> box = m_box;
    co_await box->compact();
}

}  // namespace ostrel
