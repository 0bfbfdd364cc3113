#pragma once

#include "store/store_key.h"
#include "store/store_value.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

namespace quarn {

class TypeRegistry;

// Reads the store's tagged binary encoding (see FORMAT.md) from a byte buffer that it does not
// own: the bytes and the registry must outlive the reader. A reader never reads at or beyond
// its limit; a read that would fails with the RangeError "Not enough bytes available." and
// consumes nothing (a list or map that runs out midway keeps what it read before). One reader
// serves one task on one thread.
class BinaryReader {
public:
    // Deepest nesting of lists, maps and sets that readValue accepts; deeper input is damaged
    // (or hostile) and fails instead of exhausting the stack.
    static constexpr int kMaxNestingDepth = 512;

    BinaryReader(std::span<const quint8> buffer, const TypeRegistry &typeRegistry);
    // Only the first `bufferLength` bytes are readable.
    BinaryReader(std::span<const quint8> buffer, const TypeRegistry &typeRegistry,
                 qsizetype bufferLength);
    BinaryReader(const QByteArray &buffer, const TypeRegistry &typeRegistry);
    BinaryReader(QByteArray &&, const TypeRegistry &) = delete;  // would dangle
    BinaryReader(const BinaryReader &) = delete;
    BinaryReader &operator=(const BinaryReader &) = delete;

    const TypeRegistry &typeRegistry() const { return m_typeRegistry; }
    std::span<const quint8> buffer() const { return m_buffer; }
    qsizetype bufferLength() const { return m_bufferLength; }
    qsizetype limit() const { return m_limit; }
    qsizetype offset() const { return m_offset; }
    qsizetype availableBytes() const { return m_limit - m_offset; }

    quint8 readByte();
    // The next byte, left unread.
    quint8 peekByte() const;
    bool readBool();
    quint16 readUint16();
    quint32 readUint32();
    double readDouble();
    // An f64 truncated toward zero; beyond the 64-bit range it saturates, and a value that is
    // not finite fails with a FormatError.
    qint64 readInt();
    // A u32 byte count unless `byteCount` is given, then that many bytes of strict UTF-8.
    QString readString(std::optional<qsizetype> byteCount = std::nullopt);
    // A string (a u32 byte count and its bytes) whose bytes are all ASCII, as those bytes
    // (which are also its Latin-1 form); none, with nothing read, for any other string or too
    // few bytes, which readString then reads or fails on.
    std::optional<QByteArray> readAsciiString();
    QByteArray readByteList();
    QList<qint64> readIntList();
    QList<double> readDoubleList();
    QList<bool> readBoolList();
    QStringList readStringList();
    StoreList readList();
    StoreMap readMap();
    QuarnList readQuarnList();
    // One encoded value with its type byte.
    StoreValue readValue();

    // `n` bytes as a view into the buffer, consumed.
    std::span<const quint8> viewBytes(qsizetype n);
    void skip(qsizetype n);
    // Moves the read position within [0, limit].
    void setOffset(qsizetype offset);
    void limitAvailableBytes(qsizetype n);
    void resetLimit() { m_limit = m_bufferLength; }

private:
    void requireAvailable(qint64 n) const;
    // Reads a u32 count of elements of `elementSize` bytes and checks that all of them are
    // there; on failure nothing is consumed.
    quint32 readFixedCount(qsizetype elementSize);
    const quint8 *take(qsizetype n);
    // A count for n elements of at least `minElementSize` bytes, capped to what the remaining
    // bytes can hold, so that a damaged count cannot make a huge allocation.
    qsizetype reserveFor(quint32 n, qsizetype minElementSize) const;
    template <typename List, typename ReadElement>
    List readElements(quint32 n, qsizetype minElementSize, ReadElement readElement);
    StoreValue readTypedValue(int typeId);

    std::span<const quint8> m_buffer;
    const TypeRegistry &m_typeRegistry;
    qsizetype m_bufferLength;
    qsizetype m_limit;
    qsizetype m_offset = 0;
    int m_depth = 0;
};

}  // namespace quarn
