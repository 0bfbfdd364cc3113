#include "store/toolkit_adapters.h"

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/field_record.h"
#include "store/quarn_error.h"
#include "store/type_registry.h"

namespace quarn {

ColorRecord ColorRecordAdapter::readObject(BinaryReader &reader) const
{
    const FieldRecord record = FieldRecord::read(reader, QStringLiteral("ColorRecord"));
    return ColorRecord{record.requiredReal(0), record.requiredReal(1), record.requiredReal(2),
                       record.requiredReal(3), record.requiredString(4)};
}

void ColorRecordAdapter::writeObject(BinaryWriter &writer, const ColorRecord &value) const
{
    writeFieldRecord(writer, {value.alpha, value.red, value.green, value.blue, value.colorSpace});
}

Color ColorAdapter::readObject(BinaryReader &reader) const
{
    // An f64 of an integer below 2^32 starts with the byte 0; a record with its count 5.
    if (reader.peekByte() == 0)
        return Color::fromArgb32(reader.readInt());
    const ColorRecord record = m_recordAdapter.readObject(reader);
    const std::optional<ColorSpace> space = colorSpaceFromName(record.colorSpace);
    if (!space)
        throw ArgumentError(QStringLiteral("No colour space is named \"%1\".").arg(record.colorSpace));
    return Color{record.alpha, record.red, record.green, record.blue, *space};
}

void ColorAdapter::writeObject(BinaryWriter &writer, const Color &value) const
{
    m_recordAdapter.writeObject(writer, ColorRecord{value.alpha, value.red, value.green, value.blue,
                                                    colorSpaceName(value.colorSpace)});
}

TimeOfDay TimeOfDayAdapter::readObject(BinaryReader &reader) const
{
    const qint64 minutes = reader.readInt();
    // The minute is taken into 0 to 59, also for a negative count.
    const qint64 minute = ((minutes % 60) + 60) % 60;
    return TimeOfDay{static_cast<int>(minutes / 60), static_cast<int>(minute)};
}

void TimeOfDayAdapter::writeObject(BinaryWriter &writer, const TimeOfDay &value) const
{
    writer.writeInt(qint64(value.hour) * 60 + value.minute);
}

void registerToolkitAdapters(TypeRegistry &registry)
{
    if (!registry.hasAdapterFor(200))
        registry.registerAdapter(std::make_shared<ColorAdapter>());
    if (!registry.hasAdapterFor(201))
        registry.registerAdapter(std::make_shared<TimeOfDayAdapter>());
}

}  // namespace quarn
