#include "store/internal/inspector_writer.h"

#include "store/quarn_error.h"
#include "store/type_registry.h"

namespace quarn {

void InspectorWriter::writeValue(const StoreValue &value)
{
    if (value.kind() != StoreValue::Kind::Object) {
        BinaryWriter::writeValue(value);
        return;
    }
    const RegisteredAdapter *registered = typeRegistry().adapterForValue(value);
    if (!registered) {
        throw QuarnError(QStringLiteral("Cannot write, unknown type: %1. Did you forget to "
                                        "register an adapter?")
                             .arg(value.object()->typeName()));
    }
    InspectorWriter raw(typeRegistry());
    registered->adapter->write(raw, value);
    const std::span<const quint8> bytes = raw.toBytes();
    writeTypeId(registered->storedTypeId);
    if (!TypeRegistry::isBuiltInStoredId(registered->storedTypeId)) {
        writeByte(0);
        writeUint32(quint32(bytes.size()));
    }
    writeBytes(bytes);
}

QByteArray encodeValue(const TypeRegistry &typeRegistry, const StoreValue &value)
{
    InspectorWriter writer(typeRegistry);
    writer.writeValue(value);
    return writer.takeBytes();
}

}  // namespace quarn
