#pragma once

#include "store/store_key.h"
#include "store/store_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <span>

namespace quarn {

class TypeRegistry;

// Writes the store's tagged binary encoding (see FORMAT.md) into a growable buffer that starts
// at 4096 bytes. The registry must outlive the writer. writeValue is the one virtual operation:
// every nested write (elements, map keys and values, the fields that adapters write) calls
// writeValue of the writer at hand, so a derived writer's replacement applies at every depth.
// One writer serves one task on one thread.
class BinaryWriter {
public:
    static constexpr qsizetype kInitialSize = 4096;

    explicit BinaryWriter(const TypeRegistry &typeRegistry);
    virtual ~BinaryWriter() = default;
    BinaryWriter(const BinaryWriter &) = delete;
    BinaryWriter &operator=(const BinaryWriter &) = delete;

    const TypeRegistry &typeRegistry() const { return m_typeRegistry; }

    void writeByte(int byte);
    void writeBool(bool value);
    void writeUint16(int value);
    void writeUint32(quint32 value);
    void writeDouble(double value);
    // The integer as the nearest f64; warns through EngineLog above 2^53 - 1.
    void writeInt(qint64 value);
    void writeString(const QString &value, bool writeByteCount = true);
    void writeByteList(QByteArrayView bytes);
    void writeIntList(const QList<qint64> &values);
    void writeDoubleList(const QList<double> &values);
    void writeBoolList(const QList<bool> &values);
    void writeStringList(const QStringList &values);
    void writeList(const StoreList &values);
    void writeList(const ValueSet &values);
    void writeMap(const StoreMap &map);
    void writeQuarnList(const QuarnList &list);
    // One encoded value with its type byte. A value of an unregistered type fails before
    // anything is written; a failure inside a payload leaves what was written so far.
    virtual void writeValue(const StoreValue &value);
    // A type id: one byte up to 255, else the byte 21 and the id as u16.
    void writeTypeId(int typeId);

    // Raw bytes, no count.
    void writeBytes(std::span<const quint8> bytes);
    // Overwrites 4 bytes at an earlier position (the frame length).
    void setUint32At(qsizetype position, quint32 value);

    // Makes sure that `needed` more bytes fit, growing the buffer when they do not.
    void ensureRoom(qsizetype needed);
    // Replaces the buffer by one of the smallest power-of-two size that is at least
    // 2 x (offset + needed), keeping the written bytes.
    void growBuffer(qsizetype needed);
    // The room after the written bytes, for a producer that writes in place (the cipher);
    // then advance() past what it wrote.
    std::span<quint8> spareRoom();
    void advance(qsizetype n);

    qsizetype offset() const { return m_offset; }
    qsizetype capacity() const { return m_buffer.size(); }
    // The written bytes; the view is valid until the next write.
    std::span<const quint8> toBytes() const;
    // The written bytes as an array of their own; the writer is empty afterwards.
    QByteArray takeBytes();

private:
    quint8 *data() { return reinterpret_cast<quint8 *>(m_buffer.data()); }

    const TypeRegistry &m_typeRegistry;
    QByteArray m_buffer;
    qsizetype m_offset = 0;
};

}  // namespace quarn
