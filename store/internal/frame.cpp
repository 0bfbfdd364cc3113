#include "store/internal/frame.h"

namespace quarn {

namespace {

// Enters every frame's hash so that frames hash apart from bare keys and values.
constexpr size_t kFrameTypeHash = 0x46524d45;  // "FRME"

QString lengthText(const std::optional<quint32> &length)
{
    return length ? QString::number(*length) : QStringLiteral("null");
}

}  // namespace

Frame Frame::deletedFrame(StoreKey key)
{
    Frame frame(std::move(key), StoreValue());
    frame.deleted = true;
    return frame;
}

QString Frame::toString() const
{
    if (deleted) {
        return QStringLiteral("Frame.deleted(key: %1, length: %2)")
            .arg(key.toString(), lengthText(length));
    }
    return QStringLiteral("Frame(key: %1, value: %2, length: %3, offset: %4)")
        .arg(key.toString(), value.toString(), lengthText(length), QString::number(offset));
}

size_t qHash(const Frame &frame, size_t seed)
{
    const size_t lengthHash = frame.length ? ::qHash(*frame.length, seed) : seed;
    return kFrameTypeHash ^ qHash(frame.key, seed) ^ qHash(frame.value, seed) ^ lengthHash
        ^ (frame.deleted ? 1231u : 1237u);
}

}  // namespace quarn
