#include "store/binary_reader.h"

#include "store/codec_type.h"
#include "store/internal/frame_reader.h"
#include "store/internal/utf8_text.h"
#include "store/quarn_error.h"
#include "store/quarn_list.h"
#include "store/type_registry.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

namespace quarn {

namespace {

// Counts one level of nesting for as long as it lives.
class DepthGuard {
public:
    explicit DepthGuard(int &depth) : m_depth(depth)
    {
        if (++m_depth > BinaryReader::kMaxNestingDepth) {
            --m_depth;
            throw RangeError(QStringLiteral("Value nested more than %1 levels deep.")
                                 .arg(BinaryReader::kMaxNestingDepth));
        }
    }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard &) = delete;
    DepthGuard &operator=(const DepthGuard &) = delete;

private:
    int &m_depth;
};

QString unknownTypeIdMessage(int typeId)
{
    return QStringLiteral("Cannot read, unknown typeId: %1. Did you forget to register an "
                          "adapter?\n\n"
                          "If this type ID has never existed in your project, this is box "
                          "corruption.\n"
                          "There is no way to automatically recover from this.\n"
                          "Otherwise register the adapter of this type id before opening the "
                          "box.")
        .arg(typeId);
}

qint64 truncateToInt(double value)
{
    if (!std::isfinite(value))
        throw FormatError(QStringLiteral("Cannot read %1 as an integer.").arg(value));
    // 2^63 is exact in binary64; anything at or beyond it saturates.
    constexpr double kTwoPow63 = 9223372036854775808.0;
    if (value >= kTwoPow63)
        return std::numeric_limits<qint64>::max();
    if (value <= -kTwoPow63)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);  // truncates toward zero
}

}  // namespace

BinaryReader::BinaryReader(std::span<const quint8> buffer, const TypeRegistry &typeRegistry)
    : BinaryReader(buffer, typeRegistry, static_cast<qsizetype>(buffer.size()))
{
}

BinaryReader::BinaryReader(std::span<const quint8> buffer, const TypeRegistry &typeRegistry,
                           qsizetype bufferLength)
    : m_buffer(buffer),
      m_typeRegistry(typeRegistry),
      m_bufferLength(qBound<qsizetype>(0, bufferLength, static_cast<qsizetype>(buffer.size()))),
      m_limit(m_bufferLength)
{
}

BinaryReader::BinaryReader(const QByteArray &buffer, const TypeRegistry &typeRegistry)
    : BinaryReader(
          std::span<const quint8>(reinterpret_cast<const quint8 *>(buffer.constData()),
                                  static_cast<size_t>(buffer.size())),
          typeRegistry)
{
}

void BinaryReader::requireAvailable(qint64 n) const
{
    if (n < 0 || n > m_limit - m_offset)
        throw RangeError(QStringLiteral("Not enough bytes available."));
}

const quint8 *BinaryReader::take(qsizetype n)
{
    requireAvailable(n);
    const quint8 *start = m_buffer.data() + m_offset;
    m_offset += n;
    return start;
}

qsizetype BinaryReader::reserveFor(quint32 n, qsizetype minElementSize) const
{
    return qMin<qsizetype>(n, availableBytes() / minElementSize);
}

quint8 BinaryReader::readByte() { return *take(1); }

quint8 BinaryReader::peekByte() const
{
    requireAvailable(1);
    return m_buffer[m_offset];
}

bool BinaryReader::readBool() { return readByte() != 0; }

quint16 BinaryReader::readUint16() { return qFromLittleEndian<quint16>(take(2)); }

quint32 BinaryReader::readUint32() { return qFromLittleEndian<quint32>(take(4)); }

double BinaryReader::readDouble()
{
    const quint64 bits = qFromLittleEndian<quint64>(take(8));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

qint64 BinaryReader::readInt()
{
    const qsizetype start = m_offset;
    const double value = readDouble();
    try {
        return truncateToInt(value);
    } catch (...) {
        m_offset = start;
        throw;
    }
}

QString BinaryReader::readString(std::optional<qsizetype> byteCount)
{
    const qsizetype start = m_offset;
    const qint64 n = byteCount ? *byteCount : readUint32();
    if (n < 0 || n > availableBytes()) {
        m_offset = start;
        throw RangeError(QStringLiteral("Not enough bytes available."));
    }
    const quint8 *start8 = m_buffer.data() + m_offset;
    if (std::optional<QString> text = decodeUtf8(start8, n)) {
        m_offset += n;
        return std::move(*text);
    }
    const char *bytes = reinterpret_cast<const char *>(start8);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes, n));
    if (decoder.hasError()) {
        m_offset = start;
        throw FormatError(QStringLiteral("Invalid UTF-8 in a string of %1 bytes.").arg(n));
    }
    m_offset += n;
    return text;
}

std::optional<QByteArray> BinaryReader::readAsciiString()
{
    if (availableBytes() < 4)
        return std::nullopt;
    const qsizetype start = m_offset;
    const qint64 n = readUint32();
    if (n > availableBytes()) {
        m_offset = start;
        return std::nullopt;
    }
    const quint8 *bytes = m_buffer.data() + m_offset;
    // Looked at a block at a time, so that a string that is not ASCII (every string of a
    // Cyrillic history) is given up at its first block instead of after all its bytes.
    constexpr qint64 block = 32;
    const auto nonAscii = [&](qint64 from, qint64 to) {
        quint8 high = 0;
        for (qint64 i = from; i < to; ++i)
            high |= bytes[i];
        return high >= 0x80;
    };
    qint64 i = 0;
    for (; i + block <= n; i += block)
        if (nonAscii(i, i + block)) {
            m_offset = start;
            return std::nullopt;
        }
    if (nonAscii(i, n)) {
        m_offset = start;
        return std::nullopt;
    }
    m_offset += n;
    return QByteArray(reinterpret_cast<const char *>(bytes), n);
}

quint32 BinaryReader::readFixedCount(qsizetype elementSize)
{
    const qsizetype start = m_offset;
    const quint32 n = readUint32();
    if (qint64(n) * elementSize > availableBytes()) {
        m_offset = start;
        throw RangeError(QStringLiteral("Not enough bytes available."));
    }
    return n;
}

QByteArray BinaryReader::readByteList()
{
    const quint32 n = readFixedCount(1);
    return QByteArray(reinterpret_cast<const char *>(take(n)), n);
}

template <typename List, typename ReadElement>
List BinaryReader::readElements(quint32 n, qsizetype minElementSize, ReadElement readElement)
{
    List values;
    values.reserve(reserveFor(n, minElementSize));
    for (quint32 i = 0; i < n; ++i)
        values.append(readElement());
    return values;
}

QList<qint64> BinaryReader::readIntList()
{
    return readElements<QList<qint64>>(readFixedCount(8), 8, [this] { return readInt(); });
}

QList<double> BinaryReader::readDoubleList()
{
    return readElements<QList<double>>(readFixedCount(8), 8, [this] { return readDouble(); });
}

QList<bool> BinaryReader::readBoolList()
{
    return readElements<QList<bool>>(readFixedCount(1), 1, [this] { return readBool(); });
}

// Strings and values are read one after another; the count only caps the reservation.
QStringList BinaryReader::readStringList()
{
    return readElements<QStringList>(readUint32(), 4, [this] { return readString(); });
}

StoreList BinaryReader::readList()
{
    return readElements<StoreList>(readUint32(), 1, [this] { return readValue(); });
}

StoreMap BinaryReader::readMap()
{
    const quint32 n = readUint32();
    StoreMap map;
    for (quint32 i = 0; i < n; ++i) {
        StoreValue key = readValue();
        StoreValue value = readValue();
        map.insert(key, std::move(value));
    }
    return map;
}

QuarnList BinaryReader::readQuarnList()
{
    const quint32 n = readUint32();
    const quint8 nameLength = readByte();
    const std::span<const quint8> nameBytes = viewBytes(nameLength);
    // One character per byte: the writer keeps the low 8 bits of each character.
    QString boxName = QString::fromLatin1(reinterpret_cast<const char *>(nameBytes.data()),
                                          nameLength);
    QList<StoreKey> keys;
    keys.reserve(reserveFor(n, 2));
    for (quint32 i = 0; i < n; ++i)
        keys.append(readFrameKey(*this));
    return QuarnList(std::move(boxName), std::move(keys), &m_typeRegistry);
}

StoreValue BinaryReader::readValue()
{
    DepthGuard depth(m_depth);
    int typeId = readByte();
    if (typeId == codec_type::kExtendedId)
        typeId = readUint16();
    return readTypedValue(typeId);
}

StoreValue BinaryReader::readTypedValue(int typeId)
{
    using namespace codec_type;
    switch (typeId) {
    case kNull: return StoreValue();
    case kInt: return readInt();
    case kReal: return readDouble();
    case kBool: return readBool();
    case kString: return readString();
    case kByteList: return readByteList();
    case kIntList: return readIntList();
    case kRealList: return readDoubleList();
    case kBoolList: return readBoolList();
    case kStringList: return readStringList();
    case kList: return readList();
    case kMap: return readMap();
    case kQuarnList: return readQuarnList();
    case kIntSet: return IntSet(readIntList());
    case kRealSet: return RealSet(readDoubleList());
    case kStringSet: return StringSet(readStringList());
    case kValueSet: return ValueSet(readList());
    default: break;
    }
    const RegisteredAdapter *registered = m_typeRegistry.adapterForStoredId(typeId);
    if (!registered)
        throw QuarnError(unknownTypeIdMessage(typeId));
    return registered->adapter->read(*this);
}

std::span<const quint8> BinaryReader::viewBytes(qsizetype n)
{
    return {take(n), static_cast<size_t>(n)};
}

void BinaryReader::skip(qsizetype n) { take(n); }

void BinaryReader::setOffset(qsizetype offset)
{
    if (offset < 0 || offset > m_limit)
        throw RangeError(QStringLiteral("Not enough bytes available."));
    m_offset = offset;
}

void BinaryReader::limitAvailableBytes(qsizetype n)
{
    requireAvailable(n);
    m_limit = m_offset + n;
}

}  // namespace quarn
