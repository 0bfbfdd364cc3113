#include "store/internal/frame_writer.h"

#include "store/aes_cbc_cipher.h"
#include "store/binary_writer.h"
#include "store/internal/crc32.h"
#include "store/internal/frame.h"
#include "store/internal/frame_format.h"

namespace quarn {

using namespace frame_format;

void writeFrameKey(BinaryWriter &writer, const StoreKey &key)
{
    if (key.isInt()) {
        writer.writeByte(kIntKeyTag);
        writer.writeUint32(static_cast<quint32>(key.intKey()));
        return;
    }
    const QByteArray utf8 = key.stringKey().toUtf8();
    writer.writeByte(kStringKeyTag);
    writer.writeByte(static_cast<int>(utf8.size() & 0xFF));
    writer.writeBytes({reinterpret_cast<const quint8 *>(utf8.constData()),
                       static_cast<size_t>(utf8.size())});
}

quint32 writeFrame(BinaryWriter &writer, const Frame &frame, const AesCbcCipher *cipher)
{
    const qsizetype start = writer.offset();
    writer.ensureRoom(kLengthSize);
    writer.advance(kLengthSize);  // the length is filled in below
    writeFrameKey(writer, frame.key);
    if (!frame.deleted) {
        if (!cipher) {
            writer.writeValue(frame.value);
        } else {
            BinaryWriter plain(writer.typeRegistry());
            plain.writeValue(frame.value);
            writer.ensureRoom(plain.capacity() + kEncryptionOverhead);
            writer.advance(cipher->encryptValue(plain.toBytes(), writer.spareRoom()));
        }
    }
    const qsizetype end = writer.offset();
    const auto length = static_cast<quint32>(end - start + kCrcSize);
    writer.setUint32At(start, length);
    const quint32 crc = crc32(writer.toBytes(), cipher ? cipher->keyCrc() : 0, start, end - start);
    writer.writeUint32(crc);
    return length;
}

}  // namespace quarn
