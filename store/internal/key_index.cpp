#include "store/internal/key_index.h"

namespace quarn {

void ReplacedFrames::put(const StoreKey &key, FramePtr frame)
{
    if (!m_frames.contains(key))
        m_order.append(key);
    m_frames.insert(key, std::move(frame));
}

void ReplacedFrames::remove(const StoreKey &key)
{
    if (m_frames.remove(key))
        m_order.removeOne(key);
}

QList<FramePtr> KeyIndexFrames::toList() const
{
    QList<FramePtr> frames;
    frames.reserve(m_list->length());
    for (const FramePtr &frame : *this)
        frames.append(frame);
    return frames;
}

KeyIndex::KeyIndex(std::unique_ptr<BoxChangeNotifier> notifier, std::optional<std::uint32_t> seed)
    : m_notifier(notifier ? std::move(notifier) : std::make_unique<BoxChangeNotifier>()),
      m_skipList(seed ? *seed : std::random_device{}())
{
}

FramePtr KeyIndex::insertFrame(FramePtr frame, bool notify)
{
    FramePtr displaced = frame->deleted ? m_skipList.remove(frame->key)
                                        : m_skipList.insert(frame->key, frame);
    if (displaced)
        ++m_deletedEntries;
    if (notify && (!frame->deleted || displaced)) {
        notifyChange(*frame, displaced ? std::optional<StoreValue>(displaced->value)
                                       : std::nullopt);
    }
    return displaced;
}

bool KeyIndex::beginTransaction(const QList<FramePtr> &frames)
{
    KeyIndexTransaction transaction;
    // A key that an earlier frame of this batch touched displaces that frame, which never was
    // in the file before the batch: only the first displacement of a key is worth restoring.
    QSet<StoreKey> touched;
    for (const FramePtr &frame : frames) {
        if (!frame->deleted) {
            transaction.addedKeys.append(frame->key);
            transaction.addedKeySet.insert(frame->key);
        }
        FramePtr displaced = insertFrame(frame);
        if (displaced && !touched.contains(frame->key))
            transaction.replacedFrames.put(frame->key, std::move(displaced));
        touched.insert(frame->key);
    }
    if (transaction.addedKeys.isEmpty() && transaction.replacedFrames.isEmpty())
        return false;
    m_transactions.push_back(std::move(transaction));
    return true;
}

void KeyIndex::commitTransaction()
{
    if (!m_transactions.empty())
        m_transactions.pop_front();
}

void KeyIndex::cancelTransaction()
{
    if (m_transactions.empty())
        return;
    const KeyIndexTransaction cancelled = std::move(m_transactions.front());
    m_transactions.pop_front();

    // What the cancelled batch displaced goes back, unless a later batch that is still
    // pending touched the key: then that batch takes over the frame to restore.
    for (const StoreKey &key : cancelled.replacedFrames.keys()) {
        const FramePtr frame = cancelled.replacedFrames.value(key);
        bool handedOver = false;
        for (KeyIndexTransaction &later : m_transactions) {
            if (later.replacedFrames.contains(key) || later.hasAdded(key)) {
                later.replacedFrames.put(key, frame);
                handedOver = true;
                break;
            }
        }
        if (!handedOver) {
            m_skipList.insert(key, frame);
            m_notifier->notify(BoxChangeEvent{key, frame->value, false});
        }
    }

    // What the cancelled batch added goes away, unless a later batch rewrote the key.
    for (const StoreKey &key : cancelled.addedKeys) {
        const bool overridden = cancelled.replacedFrames.contains(key);
        bool laterHasKey = false;
        for (KeyIndexTransaction &later : m_transactions) {
            if (later.replacedFrames.contains(key)) {
                if (!overridden)
                    later.replacedFrames.remove(key);
                laterHasKey = true;
                break;
            }
            if (later.hasAdded(key)) {
                laterHasKey = true;
                break;
            }
        }
        if (laterHasKey || overridden)
            continue;
        const FramePtr removed = m_skipList.remove(key);
        m_notifier->notify(BoxChangeEvent{
            key, removed ? std::optional<StoreValue>(removed->value) : std::nullopt, true});
    }
}

QList<FramePtr> KeyIndex::restorableFrames() const
{
    QList<FramePtr> frames;
    for (const KeyIndexTransaction &transaction : m_transactions) {
        for (const StoreKey &key : transaction.replacedFrames.keys())
            frames.append(transaction.replacedFrames.value(key));
    }
    return frames;
}

void KeyIndex::notifyChange(const Frame &frame, std::optional<StoreValue> oldValue)
{
    m_notifier->notify(BoxChangeEvent{
        frame.key, frame.deleted ? std::move(oldValue) : std::optional<StoreValue>(frame.value),
        frame.deleted});
}

}  // namespace quarn
