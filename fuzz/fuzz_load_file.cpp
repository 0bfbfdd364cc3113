// The load of a whole box file: its bytes read into a key index, as opening a box does. First
// byte as in fuzz_read_frame. Damage must leave damaged spans inside the file, in order and
// apart, however the bytes are broken (the load goes on behind each), and never raise more
// than the store's own error.

#include "fuzz_support.h"

#include "store/internal/box_file_loader.h"
#include "store/internal/key_index.h"

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const AesCbcCipher *cipher = (data[0] & 1) ? &fuzz::cipher() : nullptr;
    const QByteArray bytes =
        fuzz::framesFrom(fuzz::bytesOf(data + 1, size - 1), data[0] & 2, cipher ? cipher->keyCrc() : 0);
    KeyIndex keyIndex(nullptr, 1);
    try {
        const FrameLoad load = readFramesInto(bytes, keyIndex, fuzz::registry(), cipher);
        // The damaged spans lie within the file, in order, apart and never empty.
        qint64 end = 0;
        for (const FrameSpan &span : load.damaged) {
            if (span.offset < end || span.length <= 0 || span.offset + span.length > bytes.size())
                __builtin_trap();
            end = span.offset + span.length + 1;
        }
        if (keyIndex.length() < 0 || keyIndex.deletedEntries() < 0)
            __builtin_trap();
    } catch (const QuarnError &) {
    }
    return 0;
}
