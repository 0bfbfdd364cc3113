// readValue over any bytes; with the first byte odd, the bytes are first decrypted as an
// encrypted value, as a frame of an encrypted box does. Damage must end in the store's own
// error: any other exception, a crash or a sanitizer report is a finding.

#include "fuzz_support.h"

#include <vector>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const bool encrypted = data[0] & 1;
    std::span<const quint8> input = fuzz::bytesOf(data + 1, size - 1);
    try {
        std::vector<quint8> plain;
        if (encrypted) {
            plain.resize(input.size());
            plain.resize(size_t(fuzz::cipher().decryptValue(input, plain)));
            input = plain;
        }
        BinaryReader reader(input, fuzz::registry());
        while (reader.offset() < qsizetype(input.size()))
            (void)reader.readValue();
    } catch (const QuarnError &) {
    }
    return 0;
}
