#pragma once

#include "store/internal/change_notifier.h"
#include "store/internal/frame.h"
#include "store/internal/key_skip_list.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <deque>
#include <memory>
#include <optional>

namespace quarn {

// Frames are shared between the key index and the file storage, which sets their length and
// offset after a write and renumbers the offsets after a compaction (FramePtr, box.h).

// The frames that one batch displaced from the index, by key, in insertion order.
class ReplacedFrames {
public:
    bool contains(const StoreKey &key) const { return m_frames.contains(key); }
    bool isEmpty() const { return m_order.isEmpty(); }
    qsizetype size() const { return m_order.size(); }
    FramePtr value(const StoreKey &key) const { return m_frames.value(key); }
    // Replaces the frame of a present key in its place, else appends.
    void put(const StoreKey &key, FramePtr frame);
    void remove(const StoreKey &key);
    const QList<StoreKey> &keys() const { return m_order; }

private:
    QList<StoreKey> m_order;
    QHash<StoreKey, FramePtr> m_frames;
};

// One batch whose file write is still pending: what it takes to undo it in memory.
struct KeyIndexTransaction {
    // One key per live frame of the batch, in batch order, repeats kept.
    QList<StoreKey> addedKeys;
    QSet<StoreKey> addedKeySet;
    // What the batch displaced, as it was before the batch.
    ReplacedFrames replacedFrames;

    bool hasAdded(const StoreKey &key) const { return addedKeySet.contains(key); }
};

// The walk over the index's frames in key order; each step follows the level-0 link as it is
// at that moment. Valid while the index lives and is not changed under an iterator's node.
class KeyIndexFrames {
public:
    using Node = KeySkipList<FramePtr>::Node;

    class iterator {
    public:
        explicit iterator(const Node *node) : m_node(node) {}
        const FramePtr &operator*() const { return m_node->value; }
        const FramePtr *operator->() const { return &m_node->value; }
        iterator &operator++()
        {
            m_node = m_node->next[0];
            return *this;
        }
        friend bool operator==(const iterator &, const iterator &) = default;

    private:
        const Node *m_node;
    };

    explicit KeyIndexFrames(const KeySkipList<FramePtr> &list) : m_list(&list) {}
    iterator begin() const { return iterator(m_list->first()); }
    iterator end() const { return iterator(nullptr); }
    QList<FramePtr> toList() const;

private:
    const KeySkipList<FramePtr> *m_list;
};

// All live entries of an open box: per key its newest frame, in key order. Counts the dead
// frames of the file (the input of compaction), queues the batches whose write is pending so
// that a failed write can be undone, and posts one change event per change. GUI thread only.
class KeyIndex {
public:
    using Node = KeySkipList<FramePtr>::Node;

    // The box hands in its notifier (a new one when none is given).
    explicit KeyIndex(std::unique_ptr<BoxChangeNotifier> notifier = nullptr,
                      std::optional<std::uint32_t> seed = std::nullopt);
    KeyIndex(const KeyIndex &) = delete;
    KeyIndex &operator=(const KeyIndex &) = delete;

    // Applies one frame; returns the frame it displaced, or null. Every displacement counts
    // as a dead frame. Posts an event unless notify is false or nothing was deleted.
    FramePtr insertFrame(FramePtr frame, bool notify = true);
    // Applies a batch and queues its transaction; false (nothing queued) when the batch
    // neither added a live frame nor displaced one.
    bool beginTransaction(const QList<FramePtr> &frames);
    // Drops the oldest queued transaction: its write succeeded.
    void commitTransaction();
    // Drops the oldest queued transaction and undoes it in memory, keeping what later queued
    // transactions did to the same keys; posts the compensating events.
    void cancelTransaction();

    int deletedEntries() const { return m_deletedEntries; }
    void resetDeletedEntries() { m_deletedEntries = 0; }

    const Node *lookup(const StoreKey &key) const { return m_skipList.lookupNode(key); }
    int length() const { return m_skipList.length(); }
    KeyIndexFrames frames() const { return KeyIndexFrames(m_skipList); }
    const KeySkipList<FramePtr> &skipList() const { return m_skipList; }
    const std::deque<KeyIndexTransaction> &transactions() const { return m_transactions; }
    // The frames that a cancel of a queued transaction would put back.
    QList<FramePtr> restorableFrames() const;

    BoxChangeNotifier &watchChanges() { return *m_notifier; }
    // Ends the change stream; the entries stay.
    void close() { m_notifier->close(); }

    // Posts the event of a frame: the old value for a deletion, the frame's value otherwise.
    void notifyChange(const Frame &frame, std::optional<StoreValue> oldValue = std::nullopt);

private:
    std::unique_ptr<BoxChangeNotifier> m_notifier;
    KeySkipList<FramePtr> m_skipList;
    std::deque<KeyIndexTransaction> m_transactions;
    int m_deletedEntries = 0;
};

}  // namespace quarn
