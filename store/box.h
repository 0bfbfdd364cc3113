#pragma once

#include "store/store_key.h"
#include "store/store_value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quarn {

class BoxStorage;
class KeyIndex;
class Quarn;
struct Frame;

// Frames are shared between the key index and the file storage (see key_index.h).
using FramePtr = std::shared_ptr<Frame>;

// Decides after a write whether a box is compacted: (live keys, dead frames) -> compact.
using CompactionRule = std::function<bool(int entries, int deletedEntries)>;

// Pairs to write, in order.
using BoxEntries = QList<std::pair<StoreKey, StoreValue>>;

// An open box: its entries in memory in the key index, every change appended to its storage.
// Reads never touch the file. Created and owned by the engine (shared: callers keep their
// box while its operations run, and every asynchronous operation keeps it alive until it
// ends). GUI thread only.
class BoxCore : public std::enable_shared_from_this<BoxCore> {
public:
    BoxCore(QString name, Quarn &engine, std::unique_ptr<BoxStorage> storage,
            CompactionRule compactionRule, std::unique_ptr<KeyIndex> keyIndex);
    BoxCore(const BoxCore &) = delete;
    BoxCore &operator=(const BoxCore &) = delete;
    virtual ~BoxCore();

    const QString &name() const { return m_name; }
    Quarn &engine() const { return m_engine; }
    bool isOpen() const { return m_open; }
    QString path() const;
    KeyIndex &keyIndex() const { return *m_keyIndex; }
    BoxStorage &storage() const { return *m_storage; }
    const CompactionRule &compactionRule() const { return m_compactionRule; }

    // Fails with "Box has already been closed." once the box is closed.
    void checkOpen() const;
    int length() const;
    // The keys of the live entries, in key order.
    QList<StoreKey> keys() const;
    bool isNotEmpty() const { return length() > 0; }

    // Loads the storage into the key index (once, right after creation).
    QCoro::Task<void> initialize();
    // One frame per pair, in order, then commitFrames.
    QCoro::Task<void> putAll(BoxEntries entries);
    // One deletion frame per given key that the box holds, in order; then commitFrames.
    QCoro::Task<void> deleteAll(QList<StoreKey> keys);
    // Both in one write: the pairs' frames, then a deletion frame per given key that the box
    // holds. A write cut short keeps a prefix of them; a failed one changes nothing.
    QCoro::Task<void> writeAll(BoxEntries entries, QList<StoreKey> deletedKeys);
    // The write path: the key index and its events change at once; the frames go to the
    // file in queue order; a failed write is rolled back in memory (with compensating events)
    // and its error reaches the caller; then compaction is considered.
    QCoro::Task<void> commitFrames(QList<FramePtr> frames);
    // Compacts the file when there are dead frames (see BoxFileStorage::compact).
    QCoro::Task<void> compact();
    // Closes the change stream, forgets the box in the engine, then closes the storage after
    // everything queued before. A second close does nothing.
    QCoro::Task<void> close();
    // Closes the box (without unregistering it from inspection) and deletes its files.
    QCoro::Task<void> deleteFiles();

private:
    const QString m_name;
    Quarn &m_engine;
    const CompactionRule m_compactionRule;
    const std::unique_ptr<BoxStorage> m_storage;
    const std::unique_ptr<KeyIndex> m_keyIndex;
    bool m_open = true;
};

// A box with its value type, chosen when it was opened (the history boxes take values of
// every kind, "StoreValue").
class Box final : public BoxCore {
public:
    Box(QString name, Quarn &engine, std::unique_ptr<BoxStorage> storage,
        CompactionRule compactionRule, std::unique_ptr<KeyIndex> keyIndex, QString valueType);

    const QString &valueType() const { return m_valueType; }

    // The key's value; the default (null unless given) when the key is absent. A key stored
    // with null gives null, not the default.
    StoreValue get(const StoreKey &key, const StoreValue &defaultValue = StoreValue()) const;
    bool containsKey(const StoreKey &key) const;
    // Where the key's value lies in the box file: a later write lies further on (compaction
    // keeps that order). None when the key is absent or its write has not completed.
    std::optional<qint64> fileOffsetOf(const StoreKey &key) const;
    QCoro::Task<void> put(StoreKey key, StoreValue value);

private:
    const QString m_valueType;
};

}  // namespace quarn
