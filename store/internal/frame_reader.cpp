#include "store/internal/frame_reader.h"

#include "store/aes_cbc_cipher.h"
#include "store/binary_reader.h"
#include "store/internal/crc32.h"
#include "store/internal/frame_format.h"
#include "store/quarn_error.h"

#include <QtEndian>

#include <memory>

namespace quarn {

using namespace frame_format;

StoreKey readFrameKey(BinaryReader &reader)
{
    const qsizetype start = reader.offset();
    const quint8 tag = reader.readByte();
    if (tag == kIntKeyTag)
        return StoreKey(reader.readUint32());
    if (tag == kStringKeyTag) {
        const quint8 n = reader.readByte();
        return StoreKey(reader.readString(n));
    }
    reader.setOffset(start);
    throw QuarnError(QStringLiteral("Unsupported key type. Frame might be corrupted."));
}

std::optional<Frame> readFrame(BinaryReader &reader, const AesCbcCipher *cipher,
                               qint64 frameOffset, std::vector<quint8> *scratch)
{
    const qsizetype start = reader.offset();
    if (reader.availableBytes() < kLengthSize)
        return std::nullopt;
    const std::span<const quint8> buffer = reader.buffer();
    const quint32 length = qFromLittleEndian<quint32>(buffer.data() + start);
    if (length < kMinFrameLength || qint64(length) > reader.availableBytes())
        return std::nullopt;
    const qsizetype crcOffset = start + length - kCrcSize;
    const quint32 storedCrc = qFromLittleEndian<quint32>(buffer.data() + crcOffset);
    const quint32 seed = cipher ? cipher->keyCrc() : 0;
    if (crc32(buffer, seed, start, length - kCrcSize) != storedCrc)
        return std::nullopt;

    reader.skip(kLengthSize);
    reader.limitAvailableBytes(length - kMinFrameLength);
    std::optional<Frame> frame;
    try {
        StoreKey key = readFrameKey(reader);
        if (reader.availableBytes() == 0) {
            frame = Frame::deletedFrame(std::move(key));
        } else if (cipher) {
            const std::span<const quint8> encrypted = reader.viewBytes(reader.availableBytes());
            std::vector<quint8> ownScratch;
            std::vector<quint8> &plain = scratch ? *scratch : ownScratch;
            if (plain.size() < encrypted.size())
                plain.resize(encrypted.size());
            const std::span<const quint8> plainSpan(plain.data(), encrypted.size());
            const qsizetype plainLength =
                cipher->decryptValue(encrypted, {plain.data(), encrypted.size()});
            BinaryReader valueReader(plainSpan, reader.typeRegistry(), plainLength);
            frame = Frame(std::move(key), valueReader.readValue());
        } else {
            frame = Frame(std::move(key), reader.readValue());
        }
    } catch (...) {
        reader.resetLimit();
        reader.setOffset(start);
        throw;
    }
    frame->length = length;
    frame->offset = frameOffset;
    // Bytes of the frame's area that the value did not use are skipped.
    reader.setOffset(reader.limit());
    reader.resetLimit();
    reader.skip(kCrcSize);
    return frame;
}

}  // namespace quarn
