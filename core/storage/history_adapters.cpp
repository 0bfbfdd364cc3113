#include "history_adapters.h"

#include "store/big_integer.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/date_time.h"
#include "store/field_record.h"
#include "store/type_registry.h"

namespace ostrel {

namespace {

quarn::StoreValue optionalString(const std::optional<QString> &text)
{
    return text ? quarn::StoreValue(*text) : quarn::StoreValue();
}

}  // namespace

ClipboardEntryFile ClipboardEntryFileAdapter::readObject(quarn::BinaryReader &reader) const
{
    const quarn::FieldRecord record =
        quarn::FieldRecord::read(reader, QStringLiteral("ClipboardEntryFile"));
    return ClipboardEntryFile{.path = record.requiredString(0), .isDirectory = record.requiredBool(1)};
}

void ClipboardEntryFileAdapter::writeObject(quarn::BinaryWriter &writer,
                                            const ClipboardEntryFile &file) const
{
    quarn::writeFieldRecord(writer, {quarn::StoreValue(file.path), quarn::StoreValue(file.isDirectory)});
}

ClipboardEntry ClipboardEntryAdapter::readObject(quarn::BinaryReader &reader) const
{
    const quarn::FieldRecord record = quarn::FieldRecord::read(reader, QStringLiteral("ClipboardEntry"));
    return ClipboardEntry{
        .id = record.requiredInt(0),
        .text = record.nullableString(1),
        .html = record.nullableString(2),
        .imageFile = record.nullableString(3),
        .files = record.objectListOr<ClipboardEntryFile>(4),
        .hash = record.requiredObject<quarn::BigInteger>(5).toInt64Saturated(),
        .appName = record.stringOr(6, QString()),
        .isFavorite = record.boolOr(7, false),
        .timestamp = record.requiredObject<quarn::DateTime>(8).toQDateTime().toUTC(),
    };
}

void ClipboardEntryAdapter::writeObject(quarn::BinaryWriter &writer, const ClipboardEntry &entry) const
{
    quarn::StoreList files;
    files.reserve(entry.files.size());
    for (const ClipboardEntryFile &file : entry.files)
        files << quarn::StoreValue::object(file);
    const quarn::StoreValue fields[] = {
        quarn::StoreValue(entry.id),
        optionalString(entry.text),
        optionalString(entry.html),
        optionalString(entry.imageFile),
        quarn::StoreValue(std::move(files)),
        quarn::StoreValue::object(quarn::BigInteger{boost::multiprecision::cpp_int(entry.hash)}),
        quarn::StoreValue(entry.appName),
        quarn::StoreValue(entry.isFavorite),
        quarn::StoreValue::object(quarn::DateTime::fromQDateTime(entry.timestamp.toUTC())),
    };
    quarn::writeFieldRecord(writer, fields);
}

void registerHistoryAdapters(quarn::TypeRegistry &registry)
{
    if (!registry.hasAdapterFor(1))
        registry.registerAdapter(std::make_shared<ClipboardEntryFileAdapter>());
    if (!registry.hasAdapterFor(0))
        registry.registerAdapter(std::make_shared<ClipboardEntryAdapter>());
}

}  // namespace ostrel
