#pragma once

#include "store/big_integer.h"
#include "store/codec_type.h"
#include "store/date_time.h"
#include "store/duration.h"
#include "store/type_adapter.h"

namespace quarn {

// The four adapters that every registry of the engine holds (TypeRegistry::
// registerBuiltInAdapters). Numbers go through writeInt / readInt as f64.

// Stored id 18: the milliseconds (floor), then 1 for UTC or 0.
class DateTimeWithUtcAdapter final : public TypeAdapterFor<DateTime> {
public:
    int typeId() const override { return codec_type::kDateTime; }
    DateTime readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const DateTime &value) const override;
};

// Stored id 16: the milliseconds (floor), always local.
class PlainDateTimeAdapter final : public TypeAdapterFor<PlainDateTime> {
public:
    int typeId() const override { return codec_type::kPlainDateTime; }
    PlainDateTime readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const PlainDateTime &value) const override;
};

// Stored id 17: a byte with the length of the decimal text, then the text. A value whose text
// is longer than 255 characters cannot be stored and fails with an ArgumentError before any
// of its bytes are written.
class BigIntegerAdapter final : public TypeAdapterFor<BigInteger> {
public:
    int typeId() const override { return codec_type::kBigInteger; }
    BigInteger readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const BigInteger &value) const override;
};

// Stored id 20: whole milliseconds, truncated toward zero.
class DurationAdapter final : public TypeAdapterFor<Duration> {
public:
    int typeId() const override { return codec_type::kDuration; }
    Duration readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const Duration &value) const override;
};

}  // namespace quarn
