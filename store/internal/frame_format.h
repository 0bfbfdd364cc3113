#pragma once

#include <QtGlobal>

// The constants of the box file's frame layout, shared by the frame writer and reader (see
// FORMAT.md). A frame: u32 length L (the whole frame), the key, the value (absent in a
// deletion frame), then the CRC-32 of everything before it.
namespace quarn::frame_format {

constexpr qsizetype kLengthSize = 4;
constexpr qsizetype kCrcSize = 4;
// Length field and CRC: the smallest possible frame, which has no room for a key.
constexpr qsizetype kMinFrameLength = kLengthSize + kCrcSize;

// Key form: a tag byte, then a u32 integer, or a byte count and that many bytes of UTF-8.
constexpr quint8 kIntKeyTag = 0;
constexpr quint8 kStringKeyTag = 1;
constexpr qsizetype kMaxStringKeyBytes = 255;
constexpr qint64 kMaxIntKey = 0xFFFFFFFF;

// An encrypted value: the initialisation vector, then whole AES blocks.
constexpr qsizetype kIvSize = 16;
constexpr qsizetype kBlockSize = 16;
// Room beyond the plain bytes that encryption needs: the vector and at most one pad block.
constexpr qsizetype kEncryptionOverhead = kIvSize + kBlockSize;

}  // namespace quarn::frame_format
