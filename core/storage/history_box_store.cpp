#include "history_box_store.h"

#include "core/storage/history_adapters.h"
#include "core/support/logging.h"
#include "store/box.h"
#include "store/quarn_error.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>

namespace ostrel {

namespace {

const QString orderKey = QStringLiteral("__order__");
const QString nextIdKey = QStringLiteral("__next_id__");
const QString schemaVersionKey = QStringLiteral("__schema_version__");

const Logger &log()
{
    return Logger::named(QStringLiteral("PersistenceService"));
}

// "__order__" as ids: none when it is absent; an error when it is not a list of ids.
std::optional<QList<qint64>> orderOf(const quarn::StoreValue &value)
{
    using Kind = quarn::StoreValue::Kind;
    switch (value.kind()) {
    case Kind::Null:
        return std::nullopt;
    case Kind::IntList:
        return value.intList();
    case Kind::List: {
        QList<qint64> ids;
        ids.reserve(value.list().size());
        for (const quarn::StoreValue &element : value.list()) {
            if (element.kind() != Kind::Int)
                throw quarn::QuarnError(QStringLiteral("it holds ") + element.describeKind()
                                        + QStringLiteral(", not an id"));
            ids << element.intValue();
        }
        return ids;
    }
    default:
        throw quarn::QuarnError(QStringLiteral("it is ") + value.describeKind()
                                + QStringLiteral(", not a list of ids"));
    }
}

}  // namespace

QList<qint64> HistoryBoxStore::readOrder() const
{
    try {
        return orderOf(m_box->get(orderKey)).value_or(QList<qint64>{});
    } catch (const quarn::QuarnError &) {
        return {};
    }
}

QList<ClipboardEntry> HistoryBoxStore::loadEntries(int depth)
{
    std::optional<QList<qint64>> order;
    bool unreadable = false;
    try {
        order = orderOf(m_box->get(orderKey));
    } catch (const quarn::QuarnError &error) {
        unreadable = true;
        log().warning(QStringLiteral("The history order cannot be read (") + error.message()
                      + QStringLiteral("); rebuilding it from the entries, newest first."));
    }

    const QList<qint64> named = order.value_or(QList<qint64>{});
    QList<ClipboardEntry> ordered;
    ordered.reserve(named.size());
    for (const qint64 id : named) {
        const quarn::StoreValue value = m_box->get(id);
        if (const ClipboardEntry *entry = value.as<ClipboardEntry>())
            ordered << *entry;
    }

    // The entries the order leaves out that are put back: every entry when there is no order
    // to go by, else those stored behind the order with ids above all of its ids. A box whose
    // every key is a named entry or one of our three values has none (the usual case: no
    // walk over the keys).
    int ownValues = 0;
    for (const QString &key : {orderKey, nextIdKey, schemaVersionKey})
        ownValues += m_box->containsKey(key) ? 1 : 0;
    QList<qint64> unnamed;
    if (m_box->length() != ordered.size() + ownValues) {
        const qint64 highestNamed = named.isEmpty()
                                        ? std::numeric_limits<qint64>::min()
                                        : *std::max_element(named.cbegin(), named.cend());
        const std::optional<qint64> orderAt = order ? m_box->fileOffsetOf(orderKey) : std::nullopt;
        const QSet<qint64> inOrder(named.cbegin(), named.cend());
        for (const quarn::StoreKey &key : m_box->keys()) {
            if (!key.isInt() || inOrder.contains(key.intKey()))
                continue;
            const std::optional<qint64> at = m_box->fileOffsetOf(key);
            if (!order || (key.intKey() > highestNamed && at && orderAt && *at > *orderAt))
                unnamed << key.intKey();
        }
        std::sort(unnamed.begin(), unnamed.end(), std::greater<>());
    }

    // The entries put back push the oldest out as their captures would have, down to the
    // depth; a history longer than the depth (the depth was lowered) is not cut by the load.
    // Without an order, nothing is known of the depth the history had: every entry stays.
    QList<ClipboardEntry> entries;
    const qsizetype most = order ? std::max<qsizetype>(depth, ordered.size())
                                 : std::numeric_limits<qsizetype>::max();
    entries.reserve(std::min(most, unnamed.size() + ordered.size()));
    for (const qint64 id : std::as_const(unnamed)) {
        const quarn::StoreValue value = m_box->get(id);
        if (const ClipboardEntry *entry = value.as<ClipboardEntry>();
            entry && (!order || entries.size() < depth))
            entries << *entry;
    }
    for (const ClipboardEntry &entry : std::as_const(ordered)) {
        if (entries.size() >= most)
            break;
        entries << entry;
    }
    QList<qint64> ids;
    ids.reserve(entries.size());
    for (const ClipboardEntry &entry : std::as_const(entries))
        ids << entry.id;
    if (!unnamed.isEmpty() && !unreadable && order)
        log().info(QStringLiteral("Put back %1 entries that the history order did not name yet")
                       .arg(unnamed.size()));
    m_loadedIds = std::move(ids);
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
        // What the history holds: the order given, else what the load gave, else the stored
        // order. Without any of them nothing can be told to be a stray; all stays.
        // The first save also writes the order of what the load showed when the stored one
        // said otherwise (entries put back, or an order rebuilt), so that the next start shows
        // the same.
        if (!order && m_loadedIds && *m_loadedIds != readOrder())
            order = m_loadedIds;
        std::optional<QList<qint64>> named = order;
        if (!named) {
            try {
                named = orderOf(m_box->get(orderKey));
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
    // The deletions last, in the same write: a prefix without them leaves entries that no
    // order names, which the first save of the next run removes as strays.
    QList<quarn::StoreKey> keys;
    keys.reserve(deleted.size());
    for (const qint64 id : deleted)
        keys << quarn::StoreKey(id);
    co_await box->writeAll(std::move(frames), std::move(keys));
    if (counterChanged)
        m_writtenLastId = lastId;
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

qint64 HistoryBoxStore::highestStoredId() const
{
    qint64 highest = 0;
    for (const quarn::StoreKey &key : m_box->keys())
        if (key.isInt())
            highest = std::max(highest, key.intKey());
    return highest;
}

QCoro::Task<qint64> HistoryBoxStore::takeNextId()
{
    // The first id of a run is also above every stored entry: a counter that fell behind (its
    // frame was damaged and an older value was read) would hand out an id that an entry holds,
    // and the new entry would replace it.
    if (!m_lastId)
        m_lastId = std::max(storedNextId(), highestStoredId());
    const qint64 next = *m_lastId + 1;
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
