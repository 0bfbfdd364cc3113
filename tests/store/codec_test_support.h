#pragma once

#include "store/big_integer.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/builtin_adapters.h"
#include "store/byte_span.h"
#include "store/date_time.h"
#include "store/engine_log.h"
#include "store/field_record.h"
#include "store/testing/engine_log_capture.h"
#include "store/toolkit_adapters.h"
#include "store/type_registry.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace quarn::test {

inline QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text)); }

inline std::span<const quint8> span(const QByteArray &bytes) { return byteSpan(bytes); }

inline QByteArray toByteArray(std::span<const quint8> bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

inline QByteArray readFixture(const QString &name)
{
    QFile file(QStringLiteral(STORE_FIXTURES_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name.toStdString();
    return file.readAll();
}

// Collects the warnings of EngineLog for as long as it lives.
using WarningCapture = testkit::EngineLogCapture;

// A registry as the engine has it after the usual start-up: the built-in adapters, then the
// toolkit's colour and time of day.
inline std::unique_ptr<TypeRegistry> startupRegistry()
{
    auto registry = std::make_unique<TypeRegistry>();
    registry->registerBuiltInAdapters();
    registerToolkitAdapters(*registry);
    return registry;
}

inline QByteArray encode(const TypeRegistry &registry, const StoreValue &value)
{
    BinaryWriter writer(registry);
    writer.writeValue(value);
    return toByteArray(writer.toBytes());
}

inline StoreValue decode(const TypeRegistry &registry, const QByteArray &bytes)
{
    BinaryReader reader(bytes, registry);
    StoreValue value = reader.readValue();
    EXPECT_EQ(reader.offset(), bytes.size()) << "bytes left after the value";
    return value;
}

// The two history records, read and written with the field-record form exactly as the
// application's adapters do (type ids 0 and 1).
struct EntryFile {
    QString path;
    bool isDirectory = false;
    friend bool operator==(const EntryFile &, const EntryFile &) = default;
};

struct Entry {
    qint64 id = 0;
    std::optional<QString> text;
    std::optional<QString> html;
    std::optional<QString> imageFile;
    QList<EntryFile> files;
    qint64 hash = 0;
    QString appName;
    bool isFavorite = false;
    qint64 timestampMs = 0;
    friend bool operator==(const Entry &, const Entry &) = default;
};

class EntryFileAdapter final : public TypeAdapterFor<EntryFile> {
public:
    int typeId() const override { return 1; }
    EntryFile readObject(BinaryReader &reader) const override
    {
        const FieldRecord record = FieldRecord::read(reader, QStringLiteral("EntryFile"));
        return EntryFile{record.requiredString(0), record.requiredBool(1)};
    }
    void writeObject(BinaryWriter &writer, const EntryFile &file) const override
    {
        writeFieldRecord(writer, {file.path, file.isDirectory});
    }
};

class EntryAdapter final : public TypeAdapterFor<Entry> {
public:
    int typeId() const override { return 0; }
    Entry readObject(BinaryReader &reader) const override
    {
        const FieldRecord record = FieldRecord::read(reader, QStringLiteral("Entry"));
        Entry entry;
        entry.id = record.requiredInt(0);
        entry.text = record.nullableString(1);
        entry.html = record.nullableString(2);
        entry.imageFile = record.nullableString(3);
        entry.files = record.objectListOr<EntryFile>(4);
        entry.hash = record.requiredObject<BigInteger>(5).toInt64Saturated();
        entry.appName = record.stringOr(6, QString());
        entry.isFavorite = record.boolOr(7, false);
        entry.timestampMs = record.requiredObject<DateTime>(8).millisecondsSinceEpoch();
        return entry;
    }
    void writeObject(BinaryWriter &writer, const Entry &entry) const override
    {
        const auto nullable = [](const std::optional<QString> &text) {
            return text ? StoreValue(*text) : StoreValue();
        };
        StoreList files;
        for (const EntryFile &file : entry.files)
            files.append(StoreValue::object(file));
        writeFieldRecord(writer, {entry.id, nullable(entry.text), nullable(entry.html),
                                  nullable(entry.imageFile), files,
                                  StoreValue::object(BigInteger{entry.hash}), entry.appName,
                                  entry.isFavorite,
                                  StoreValue::object(DateTime(entry.timestampMs * 1000, true))});
    }
};

inline std::unique_ptr<TypeRegistry> historyRegistry()
{
    auto registry = startupRegistry();
    registry->registerAdapter(std::make_shared<EntryAdapter>());
    registry->registerAdapter(std::make_shared<EntryFileAdapter>());
    return registry;
}

// Asserts that `call` throws an error of type E whose message is `message`.
template <typename E>
void expectError(const std::function<void()> &call, const QString &message)
{
    try {
        call();
        ADD_FAILURE() << "no error; expected: " << message.toStdString();
    } catch (const E &error) {
        EXPECT_EQ(error.message(), message);
    } catch (const std::exception &error) {
        ADD_FAILURE() << "other error: " << error.what() << "; expected: " << message.toStdString();
    }
}

}  // namespace quarn::test
