#pragma once

#include "store/store_key.h"
#include "store/store_value.h"

#include <QString>

#include <memory>
#include <optional>

namespace quarn {

// One change of a box, in its file and in its key index: a key with its new value, or the
// deletion of a key.
struct Frame {
    // A frame for a value, not yet written (no length, offset -1).
    Frame(StoreKey key, StoreValue value) : key(std::move(key)), value(std::move(value)) {}
    // The deletion frame of a key: no value, `deleted` true.
    static Frame deletedFrame(StoreKey key);

    StoreKey key;
    // The decoded value; null in a deletion frame.
    StoreValue value;
    bool deleted = false;
    // Whether the value was left unread; always false in this program.
    bool lazy = false;
    // The frame's length in the file; none until the frame has been written or read.
    std::optional<quint32> length;
    // The frame's offset in the file; -1 until known.
    qint64 offset = -1;

    // "Frame(key: k, value: v, length: L, offset: o)", or for a deletion
    // "Frame.deleted(key: k, length: L)"; a missing length shows as null.
    QString toString() const;

    // Key, value, length and deletion flag; the offset and `lazy` take no part.
    friend bool operator==(const Frame &a, const Frame &b)
    {
        return a.key == b.key && a.value == b.value && a.length == b.length
            && a.deleted == b.deleted;
    }
};

// Shared between the key index and the file storage (also named in box.h).
using FramePtr = std::shared_ptr<Frame>;

size_t qHash(const Frame &frame, size_t seed = 0);

}  // namespace quarn
