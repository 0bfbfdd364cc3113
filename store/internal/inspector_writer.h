#pragma once

#include "store/binary_writer.h"

#include <QByteArray>

namespace quarn {

// The writer of the inspection encoding: the box file's encoding, except that an application
// object carries, after its stored type id, a flag byte (1 for a value of an enumeration
// type, never the case here) and the byte count of its adapter's bytes as a little-endian
// u32, so that a tool without the adapter can skip it. Built-in adapter values are written as
// in the box file. The rule applies at every depth.
class InspectorWriter final : public BinaryWriter {
public:
    explicit InspectorWriter(const TypeRegistry &typeRegistry) : BinaryWriter(typeRegistry) {}

    void writeValue(const StoreValue &value) override;
};

// The inspection encoding of a value.
QByteArray encodeValue(const TypeRegistry &typeRegistry, const StoreValue &value);

}  // namespace quarn
