#include "app/inspection/inspected_value.h"

#include "store/binary_reader.h"
#include "store/codec_type.h"
#include "store/quarn_error.h"
#include "store/type_registry.h"

namespace ostrel {

namespace {

// An application object shown by its stored type id and size only.
struct OpaqueObject {
    int storedTypeId;
    qsizetype size;

    bool operator==(const OpaqueObject &) const = default;
    QString toString() const
    {
        return QStringLiteral("<object of type %1, %2 bytes>").arg(storedTypeId).arg(size);
    }
};

quarn::StoreValue readInspected(quarn::BinaryReader &reader, int depth);

quarn::StoreList readInspectedList(quarn::BinaryReader &reader, int depth)
{
    const quint32 n = reader.readUint32();
    quarn::StoreList list;
    for (quint32 i = 0; i < n; ++i)
        list.append(readInspected(reader, depth + 1));
    return list;
}

// Lists, sets and maps are read here, element by element, because an application object
// inside them carries the inspection encoding's flag and length, which the box file's reader
// does not expect; every other built-in value is the box file's and goes to that reader.
quarn::StoreValue readInspected(quarn::BinaryReader &reader, int depth)
{
    using namespace quarn::codec_type;
    if (depth > quarn::BinaryReader::kMaxNestingDepth)
        throw quarn::QuarnError(QStringLiteral("The value is nested too deeply."));
    const qsizetype start = reader.offset();
    int typeId = reader.readByte();
    if (typeId == kExtendedId)
        typeId = reader.readUint16();
    switch (typeId) {
    case kList: return readInspectedList(reader, depth);
    case kValueSet: return quarn::ValueSet(readInspectedList(reader, depth));
    case kMap: {
        const quint32 n = reader.readUint32();
        quarn::StoreMap map;
        for (quint32 i = 0; i < n; ++i) {
            quarn::StoreValue key = readInspected(reader, depth + 1);
            map.insert(key, readInspected(reader, depth + 1));
        }
        return map;
    }
    default: break;
    }
    if (typeId < kExtendedId || quarn::TypeRegistry::isBuiltInStoredId(typeId)) {
        reader.setOffset(start);
        return reader.readValue();
    }
    reader.readByte();  // the enumeration flag: no enumeration types here
    const quint32 size = reader.readUint32();
    const std::span<const quint8> raw = reader.viewBytes(size);
    if (const quarn::RegisteredAdapter *registered =
            reader.typeRegistry().adapterForStoredId(typeId)) {
        try {
            quarn::BinaryReader inner(raw, reader.typeRegistry());
            quarn::StoreValue value = registered->adapter->read(inner);
            if (inner.availableBytes() == 0)
                return value;
        } catch (const std::exception &) {
            // An object inside it carries the inspection encoding's prefix: shown opaque.
        }
    }
    return quarn::StoreValue::object(OpaqueObject{typeId, qsizetype(size)});
}

}  // namespace

quarn::StoreValue decodeInspectedValue(const QByteArray &bytes, const quarn::TypeRegistry &registry)
{
    quarn::BinaryReader reader(bytes, registry);
    quarn::StoreValue value = readInspected(reader, 0);
    if (reader.availableBytes() != 0)
        throw quarn::QuarnError(QStringLiteral("%1 bytes follow the value.").arg(reader.availableBytes()));
    return value;
}

QString describeInspectedValue(const QByteArray &bytes, const quarn::TypeRegistry &registry)
{
    return decodeInspectedValue(bytes, registry).toString();
}

}  // namespace ostrel
