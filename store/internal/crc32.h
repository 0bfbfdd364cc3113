#pragma once

#include <QtGlobal>

#include <span>

namespace quarn {

// The standard CRC-32 of zlib and ISO-HDLC (reflected polynomial 0xEDB88320, register set to
// all ones before and inverted after), continuing from an earlier result `crc` (0 to start).
// crc32(b, crc32(a)) equals the CRC of a followed by b.
quint32 crc32(std::span<const quint8> bytes, quint32 crc = 0);
// The CRC of bytes[offset, offset + length), continuing from `crc`; the range must lie inside.
quint32 crc32(std::span<const quint8> bytes, quint32 crc, qsizetype offset, qsizetype length);

}  // namespace quarn
