#pragma once

#include "store/internal/key_index.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace quarn {

class TypeRegistry;

// What a box needs of its storage. GUI thread; the file work behind it runs on the store's
// I/O thread, in the order of the box's queue.
class BoxStorage {
public:
    BoxStorage() = default;
    BoxStorage(const BoxStorage &) = delete;
    BoxStorage &operator=(const BoxStorage &) = delete;
    virtual ~BoxStorage() = default;

    virtual QString path() const = 0;
    virtual bool supportsCompaction() const = 0;
    // Loads the box into the key index (once); the registry must outlive the storage.
    virtual QCoro::Task<void> initialize(const TypeRegistry &typeRegistry, KeyIndex &keyIndex) = 0;
    // Appends the frames and gives them their lengths and offsets.
    virtual QCoro::Task<void> writeFrames(QList<FramePtr> frames) = 0;
    // Rewrites the file with the index's live frames; the index must outlive the call.
    virtual QCoro::Task<void> compact(const KeyIndex &keyIndex) = 0;
    virtual QCoro::Task<void> close() = 0;
    virtual QCoro::Task<void> deleteFiles() = 0;
};

}  // namespace quarn
