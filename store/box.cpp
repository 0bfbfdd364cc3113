#include "store/box.h"

#include "store/internal/box_inspector.h"
#include "store/internal/box_storage.h"
#include "store/internal/compaction.h"
#include "store/internal/frame_format.h"
#include "store/internal/key_index.h"
#include "store/quarn_engine.h"
#include "store/quarn_error.h"

namespace quarn {

BoxCore::BoxCore(QString name, Quarn &engine, std::unique_ptr<BoxStorage> storage,
                 CompactionRule compactionRule, std::unique_ptr<KeyIndex> keyIndex)
    : m_name(std::move(name)), m_engine(engine), m_compactionRule(std::move(compactionRule)),
      m_storage(std::move(storage)), m_keyIndex(std::move(keyIndex))
{
}

BoxCore::~BoxCore() = default;

QString BoxCore::path() const
{
    return m_storage->path();
}

void BoxCore::checkOpen() const
{
    if (!m_open)
        throw QuarnError(QStringLiteral("Box has already been closed."));
}

int BoxCore::length() const
{
    checkOpen();
    return m_keyIndex->length();
}

QList<StoreKey> BoxCore::keys() const
{
    checkOpen();
    QList<StoreKey> result;
    result.reserve(m_keyIndex->length());
    for (const FramePtr &frame : m_keyIndex->frames())
        result << frame->key;
    return result;
}

QCoro::Task<void> BoxCore::initialize()
{
    const auto keepAlive = shared_from_this();
    co_await m_storage->initialize(m_engine.types(), *m_keyIndex);
}

QCoro::Task<void> BoxCore::putAll(BoxEntries entries)
{
    return writeAll(std::move(entries), {});
}

QCoro::Task<void> BoxCore::deleteAll(QList<StoreKey> keys)
{
    return writeAll({}, std::move(keys));
}

QCoro::Task<void> BoxCore::writeAll(BoxEntries entries, QList<StoreKey> deletedKeys)
{
    const auto keepAlive = shared_from_this();
    checkOpen();
    QList<FramePtr> frames;
    frames.reserve(entries.size() + deletedKeys.size());
    for (auto &[key, value] : entries)
        frames.append(std::make_shared<Frame>(std::move(key), std::move(value)));
    for (const StoreKey &key : std::as_const(deletedKeys)) {
        if (m_keyIndex->lookup(key))
            frames.append(std::make_shared<Frame>(Frame::deletedFrame(key)));
    }
    co_await commitFrames(std::move(frames));
}

namespace {

// The key form holds integers from 0 to 2^32 - 1 and strings of at most 255 bytes of UTF-8; a
// key beyond that would be written cut to its low bits (another key), or as a frame that no
// load can read. Refused before anything changes.
void checkKeyFits(const StoreKey &key)
{
    using namespace frame_format;
    if (key.isInt()) {
        if (key.intKey() < 0 || key.intKey() > kMaxIntKey)
            throw QuarnError(QStringLiteral("Integer keys need to be in the range 0 - 0xFFFFFFFF, "
                                            "not %1.")
                                 .arg(key.intKey()));
    } else if (const qsizetype bytes = key.stringKey().toUtf8().size();
               bytes > kMaxStringKeyBytes) {
        throw QuarnError(QStringLiteral("String keys can have at most 255 bytes of UTF-8, not %1.")
                             .arg(bytes));
    }
}

}  // namespace

QCoro::Task<void> BoxCore::commitFrames(QList<FramePtr> frames)
{
    const auto keepAlive = shared_from_this();
    checkOpen();
    for (const FramePtr &frame : std::as_const(frames))
        checkKeyFits(frame->key);
    if (!m_keyIndex->beginTransaction(frames))
        co_return;
    bool written = false;
    try {
        co_await m_storage->writeFrames(frames);
        written = true;
    } catch (...) {
        m_keyIndex->cancelTransaction();
        throw;
    }
    if (written)
        m_keyIndex->commitTransaction();
    // A box closed while its write waited is not compacted: the write itself succeeded.
    if (m_open)
        co_await compactIfNeeded(*this);
}

QCoro::Task<void> BoxCore::compact()
{
    const auto keepAlive = shared_from_this();
    checkOpen();
    if (!m_storage->supportsCompaction() || m_keyIndex->deletedEntries() == 0)
        co_return;
    co_await m_storage->compact(*m_keyIndex);
    m_keyIndex->resetDeletedEntries();
}

QCoro::Task<void> BoxCore::close()
{
    if (!m_open)
        co_return;
    const auto keepAlive = shared_from_this();
    m_open = false;
    m_keyIndex->close();
    m_engine.forgetBox(m_name);
    m_engine.inspector().unregisterBox(*this);
    co_await m_storage->close();
}

QCoro::Task<void> BoxCore::deleteFiles()
{
    const auto keepAlive = shared_from_this();
    if (m_open) {
        m_open = false;
        m_keyIndex->close();
        m_engine.forgetBox(m_name);
    }
    co_await m_storage->deleteFiles();
}

Box::Box(QString name, Quarn &engine, std::unique_ptr<BoxStorage> storage,
         CompactionRule compactionRule, std::unique_ptr<KeyIndex> keyIndex, QString valueType)
    : BoxCore(std::move(name), engine, std::move(storage), std::move(compactionRule),
              std::move(keyIndex)),
      m_valueType(std::move(valueType))
{
}

StoreValue Box::get(const StoreKey &key, const StoreValue &defaultValue) const
{
    checkOpen();
    const KeyIndex::Node *node = keyIndex().lookup(key);
    return node ? node->value->value : defaultValue;
}

std::optional<qint64> Box::fileOffsetOf(const StoreKey &key) const
{
    checkOpen();
    const KeyIndex::Node *node = keyIndex().lookup(key);
    if (!node || node->value->offset < 0)
        return std::nullopt;
    return node->value->offset;
}

bool Box::containsKey(const StoreKey &key) const
{
    checkOpen();
    return keyIndex().lookup(key) != nullptr;
}

QCoro::Task<void> Box::put(StoreKey key, StoreValue value)
{
    BoxEntries entries;
    entries.append({std::move(key), std::move(value)});
    return putAll(std::move(entries));
}

}  // namespace quarn
