#include "store/binary_writer.h"

#include "store/codec_type.h"
#include "store/engine_log.h"
#include "store/quarn_error.h"
#include "store/quarn_list.h"
#include "store/type_registry.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace quarn {

namespace {

constexpr qint64 kMaxSafeInteger = 9007199254740991;  // 2^53 - 1

void putDouble(quint8 *out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
}

}  // namespace

BinaryWriter::BinaryWriter(const TypeRegistry &typeRegistry)
    : m_typeRegistry(typeRegistry), m_buffer(kInitialSize, Qt::Uninitialized)
{
}

void BinaryWriter::ensureRoom(qsizetype needed)
{
    if (m_buffer.size() - m_offset < needed)
        growBuffer(needed);
}

void BinaryWriter::growBuffer(qsizetype needed)
{
    const quint64 wanted = 2 * (quint64(m_offset) + quint64(needed));
    const auto capacity = static_cast<qsizetype>(std::bit_ceil(wanted));
    QByteArray grown(capacity, Qt::Uninitialized);
    std::memcpy(grown.data(), m_buffer.constData(), static_cast<size_t>(m_offset));
    m_buffer = std::move(grown);
}

std::span<quint8> BinaryWriter::spareRoom()
{
    return {data() + m_offset, static_cast<size_t>(m_buffer.size() - m_offset)};
}

void BinaryWriter::advance(qsizetype n)
{
    Q_ASSERT(n >= 0 && n <= m_buffer.size() - m_offset);
    m_offset += n;
}

std::span<const quint8> BinaryWriter::toBytes() const
{
    return {reinterpret_cast<const quint8 *>(m_buffer.constData()), static_cast<size_t>(m_offset)};
}

QByteArray BinaryWriter::takeBytes()
{
    QByteArray bytes = std::move(m_buffer);
    bytes.truncate(m_offset);
    m_buffer = QByteArray(kInitialSize, Qt::Uninitialized);
    m_offset = 0;
    return bytes;
}

void BinaryWriter::writeByte(int byte)
{
    ensureRoom(1);
    data()[m_offset++] = static_cast<quint8>(byte);
}

void BinaryWriter::writeBool(bool value) { writeByte(value ? 1 : 0); }

void BinaryWriter::writeUint16(int value)
{
    ensureRoom(2);
    qToLittleEndian(static_cast<quint16>(value), data() + m_offset);
    m_offset += 2;
}

void BinaryWriter::writeUint32(quint32 value)
{
    ensureRoom(4);
    qToLittleEndian(value, data() + m_offset);
    m_offset += 4;
}

void BinaryWriter::setUint32At(qsizetype position, quint32 value)
{
    Q_ASSERT(position >= 0 && position + 4 <= m_offset);
    qToLittleEndian(value, data() + position);
}

void BinaryWriter::writeDouble(double value)
{
    ensureRoom(8);
    putDouble(data() + m_offset, value);
    m_offset += 8;
}

void BinaryWriter::writeInt(qint64 value)
{
    if (value > kMaxSafeInteger) {
        EngineLog::warn(QStringLiteral(
            "WARNING: Writing integer values greater than 2^53 will result in precision loss. "
            "This is due to Quarn storing all numbers as 64 bit floats. Consider using a "
            "BigInt."));
    }
    writeDouble(static_cast<double>(value));
}

void BinaryWriter::writeBytes(std::span<const quint8> bytes)
{
    const auto n = static_cast<qsizetype>(bytes.size());
    ensureRoom(n);
    if (n > 0)
        std::memcpy(data() + m_offset, bytes.data(), bytes.size());
    m_offset += n;
}

void BinaryWriter::writeString(const QString &value, bool writeByteCount)
{
    const QByteArray utf8 = value.toUtf8();
    if (writeByteCount)
        writeUint32(static_cast<quint32>(utf8.size()));
    writeBytes({reinterpret_cast<const quint8 *>(utf8.constData()), static_cast<size_t>(utf8.size())});
}

void BinaryWriter::writeByteList(QByteArrayView bytes)
{
    writeUint32(static_cast<quint32>(bytes.size()));
    writeBytes({reinterpret_cast<const quint8 *>(bytes.data()), static_cast<size_t>(bytes.size())});
}

void BinaryWriter::writeIntList(const QList<qint64> &values)
{
    writeUint32(static_cast<quint32>(values.size()));
    ensureRoom(8 * values.size());
    // Elements convert without the precision warning of writeInt.
    for (qint64 value : values) {
        putDouble(data() + m_offset, static_cast<double>(value));
        m_offset += 8;
    }
}

void BinaryWriter::writeDoubleList(const QList<double> &values)
{
    writeUint32(static_cast<quint32>(values.size()));
    ensureRoom(8 * values.size());
    for (double value : values) {
        putDouble(data() + m_offset, value);
        m_offset += 8;
    }
}

void BinaryWriter::writeBoolList(const QList<bool> &values)
{
    writeUint32(static_cast<quint32>(values.size()));
    ensureRoom(values.size());
    for (bool value : values)
        data()[m_offset++] = value ? 1 : 0;
}

void BinaryWriter::writeStringList(const QStringList &values)
{
    writeUint32(static_cast<quint32>(values.size()));
    for (const QString &value : values)
        writeString(value);
}

void BinaryWriter::writeList(const StoreList &values)
{
    writeUint32(static_cast<quint32>(values.size()));
    for (const StoreValue &value : values)
        writeValue(value);
}

void BinaryWriter::writeList(const ValueSet &values) { writeList(values.values()); }

void BinaryWriter::writeMap(const StoreMap &map)
{
    writeUint32(static_cast<quint32>(map.size()));
    for (const auto &[key, value] : map) {
        writeValue(key);
        writeValue(value);
    }
}

void BinaryWriter::writeQuarnList(const QuarnList &list)
{
    const QString &name = list.boxName();
    if (name.size() > 255) {
        throw ArgumentError(QStringLiteral("The box name of a QuarnList has %1 characters; at "
                                           "most 255 can be stored.")
                                .arg(name.size()));
    }
    const StoreList &objects = list.objects();
    // A member would have to be a stored object that knows its box and key; this program has
    // no such type, so only an empty list can be written.
    if (!objects.isEmpty())
        throw QuarnError(QStringLiteral("A QuarnList can only hold objects stored in a box."));
    writeUint32(0);
    writeByte(static_cast<int>(name.size()));
    ensureRoom(name.size());
    for (QChar c : name)
        data()[m_offset++] = static_cast<quint8>(c.unicode() & 0xFF);
}

void BinaryWriter::writeTypeId(int typeId)
{
    if (typeId <= TypeRegistry::kMaxOneByteId) {
        writeByte(typeId);
    } else {
        writeByte(codec_type::kExtendedId);
        writeUint16(typeId);
    }
}

void BinaryWriter::writeValue(const StoreValue &value)
{
    using Kind = StoreValue::Kind;
    using namespace codec_type;
    switch (value.kind()) {
    case Kind::Null: writeByte(kNull); return;
    case Kind::Int: writeByte(kInt); writeInt(value.intValue()); return;
    case Kind::Real: writeByte(kReal); writeDouble(value.realValue()); return;
    case Kind::Bool: writeByte(kBool); writeBool(value.boolValue()); return;
    case Kind::String: writeByte(kString); writeString(value.stringValue()); return;
    case Kind::QuarnList: writeByte(kQuarnList); writeQuarnList(value.quarnList()); return;
    case Kind::Bytes: writeByte(kByteList); writeByteList(value.bytes()); return;
    case Kind::IntList: writeByte(kIntList); writeIntList(value.intList()); return;
    case Kind::RealList: writeByte(kRealList); writeDoubleList(value.realList()); return;
    case Kind::BoolList: writeByte(kBoolList); writeBoolList(value.boolList()); return;
    case Kind::StringList: writeByte(kStringList); writeStringList(value.stringList()); return;
    case Kind::List: writeByte(kList); writeList(value.list()); return;
    case Kind::IntSet: writeByte(kIntSet); writeIntList(value.intSet().values()); return;
    case Kind::RealSet: writeByte(kRealSet); writeDoubleList(value.realSet().values()); return;
    case Kind::StringSet:
        writeByte(kStringSet);
        writeStringList(value.stringSet().values());
        return;
    case Kind::Set: writeByte(kValueSet); writeList(value.set()); return;
    case Kind::Map: writeByte(kMap); writeMap(value.map()); return;
    case Kind::Object: break;
    }
    const RegisteredAdapter *registered = m_typeRegistry.adapterForValue(value);
    if (!registered) {
        throw QuarnError(QStringLiteral("Cannot write, unknown type: %1. Did you forget to "
                                        "register an adapter?")
                             .arg(value.object()->typeName()));
    }
    writeTypeId(registered->storedTypeId);
    registered->adapter->write(*this, value);
}

}  // namespace quarn
