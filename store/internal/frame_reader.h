#pragma once

#include "store/internal/frame.h"

#include <optional>
#include <vector>

namespace quarn {

class AesCbcCipher;
class BinaryReader;

// Reads one key in the key form; a tag other than 0 or 1 fails with the QuarnError
// "Unsupported key type. Frame might be corrupted.".
StoreKey readFrameKey(BinaryReader &reader);

// Reads the frame at the reader's offset, which belongs to the file offset `frameOffset`.
// Returns none for a bad frame (fewer than 4 bytes left, a length below 8 or past the end, a
// CRC mismatch), leaving the reader where it was. A frame with a good CRC whose content does
// not decode raises the codec's or the cipher's error. After a good frame the reader stands
// at the next frame. `scratch`, when given, holds the decrypted bytes of an encrypted value and
// is reused from frame to frame (a load decrypts every frame into the same buffer).
std::optional<Frame> readFrame(BinaryReader &reader, const AesCbcCipher *cipher,
                               qint64 frameOffset, std::vector<quint8> *scratch = nullptr);

}  // namespace quarn
