#pragma once

#include <QString>

#include <optional>

namespace quarn {

// Strict UTF-8 decoded straight into a string of exactly its length, ASCII 16 bytes a step:
// faster than the general decoder, which reserves a unit per byte and goes through each
// character alone. None when the bytes are not strict UTF-8 (an overlong form, a surrogate, a
// code point past U+10FFFF, a cut or stray sequence): the caller then gives the whole text to
// the strict decoder, so that every error comes out exactly as that decoder has it. Any thread.
std::optional<QString> decodeUtf8(const quint8 *bytes, qsizetype n);

}  // namespace quarn
