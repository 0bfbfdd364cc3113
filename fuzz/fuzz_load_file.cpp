// The load of a whole box file: its bytes read into a key index, as opening a box does. First
// byte as in fuzz_read_frame. Damage must stop the load at a frame offset inside the file, or
// fail with the store's own error.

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
        const qint64 bad = readFramesInto(bytes, keyIndex, fuzz::registry(), cipher);
        if (bad < -1 || bad >= bytes.size())
            __builtin_trap();
        if (keyIndex.length() < 0 || keyIndex.deletedEntries() < 0)
            __builtin_trap();
    } catch (const QuarnError &) {
    }
    return 0;
}
