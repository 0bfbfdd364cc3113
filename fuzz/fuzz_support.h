#pragma once

// What the fuzz targets share: the type registry of the program (the built-in and toolkit
// adapters, and the two history records read as plain field records), and the cipher of the
// encrypted sample box. The first input byte chooses the variant, so one corpus serves both
// the plain and the encrypted path.

#include "store/aes_cbc_cipher.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/field_record.h"
#include "store/internal/crc32.h"
#include "store/quarn_error.h"
#include "store/toolkit_adapters.h"
#include "store/type_adapter.h"
#include "store/type_registry.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <span>

namespace quarn::fuzz {

// A history record (type id 0 or 1) read field by field, as the program's adapters do.
template <int Id>
struct Record {
    int fields = 0;
    friend bool operator==(const Record &, const Record &) = default;
};

template <int Id>
class RecordAdapter final : public TypeAdapterFor<Record<Id>> {
public:
    int typeId() const override { return Id; }
    Record<Id> readObject(BinaryReader &reader) const override
    {
        const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Record"));
        int fields = 0;
        for (int index = 0; index < 16; ++index)
            fields += record.field(index) != nullptr;
        return Record<Id>{fields};
    }
    void writeObject(BinaryWriter &writer, const Record<Id> &) const override
    {
        writer.writeByte(0);
    }
};

inline const TypeRegistry &registry()
{
    static const std::unique_ptr<TypeRegistry> instance = [] {
        auto r = std::make_unique<TypeRegistry>();
        r->registerBuiltInAdapters();
        registerToolkitAdapters(*r);
        r->registerAdapter(std::make_shared<RecordAdapter<0>>());
        r->registerAdapter(std::make_shared<RecordAdapter<1>>());
        return r;
    }();
    return *instance;
}

// The key of tests/store/fixtures/history_enc.quarn, so its frames seed the encrypted path.
inline const AesCbcCipher &cipher()
{
    static const AesCbcCipher instance(QByteArrayView(QByteArray::fromHex(
        "030a11181f262d343b424950575e656c737a81888f969da4abb2b9c0c7ced5dc")));
    return instance;
}

inline std::span<const quint8> bytesOf(const uint8_t *data, size_t size)
{
    return {reinterpret_cast<const quint8 *>(data), size};
}

// The input without its first byte, optionally rebuilt as frames with their length and CRC
// made right: each chunk is one length byte n and n bytes of key and value. Random bytes
// almost never carry a right CRC, so without this the fuzzer would not get past the check.
inline QByteArray framesFrom(std::span<const quint8> input, bool repair, quint32 seed)
{
    QByteArray out;
    if (!repair) {
        out = QByteArray(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
        return out;
    }
    size_t at = 0;
    while (at < input.size()) {
        const size_t n = std::min<size_t>(input[at], input.size() - at - 1);
        const quint32 length = quint32(n + 8);
        const qsizetype start = out.size();
        for (int b = 0; b < 4; ++b)
            out.append(char(length >> (8 * b)));
        out.append(reinterpret_cast<const char *>(input.data() + at + 1), qsizetype(n));
        const quint32 crc = crc32(std::span(reinterpret_cast<const quint8 *>(out.constData()),
                                            size_t(out.size())),
                                  seed, start, qsizetype(n + 4));
        for (int b = 0; b < 4; ++b)
            out.append(char(crc >> (8 * b)));
        at += n + 1;
    }
    return out;
}

}  // namespace quarn::fuzz
