#pragma once

#include <QtGlobal>

namespace quarn {

class AesCbcCipher;
class BinaryWriter;
class StoreKey;
struct Frame;

// Appends the key form: the byte 0 and the low 32 bits of an integer key as u32, or the byte
// 1, the low 8 bits of the UTF-8 byte count and the bytes of a string key.
void writeFrameKey(BinaryWriter &writer, const StoreKey &key);

// Appends one whole frame (length, key, value or nothing for a deletion, CRC) and returns its
// length. With a cipher the value is encrypted and the CRC continues from the cipher's key
// CRC. The frame itself is not changed: the caller sets its length and offset.
quint32 writeFrame(BinaryWriter &writer, const Frame &frame, const AesCbcCipher *cipher);

}  // namespace quarn
