// readFrame, frame after frame, over any bytes. First byte: bit 0 encrypted, bit 1 rebuild the
// input as frames with right lengths and CRCs (see framesFrom).

#include "fuzz_support.h"

#include "store/internal/frame_reader.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const AesCbcCipher *cipher = (data[0] & 1) ? &fuzz::cipher() : nullptr;
    const QByteArray bytes =
        fuzz::framesFrom(fuzz::bytesOf(data + 1, size - 1), data[0] & 2, cipher ? cipher->keyCrc() : 0);
    try {
        BinaryReader reader(bytes, fuzz::registry());
        while (reader.offset() < reader.bufferLength()) {
            const qsizetype at = reader.offset();
            const auto frame = readFrame(reader, cipher, at);
            if (!frame)
                break;
            if (reader.offset() != at + qsizetype(*frame->length))
                __builtin_trap();  // a good frame must leave the reader at the next one
        }
    } catch (const QuarnError &) {
    }
    return 0;
}
