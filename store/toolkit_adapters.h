#pragma once

#include "store/color.h"
#include "store/time_of_day.h"
#include "store/type_adapter.h"

namespace quarn {

class TypeRegistry;

// Writes and reads a ColorRecord as a field record of five needed fields: 0 alpha, 1 red,
// 2 green, 3 blue (reals; integers are accepted), 4 the colour space's name. Never registered
// on its own: the ColorAdapter uses it.
class ColorRecordAdapter final : public TypeAdapterFor<ColorRecord> {
public:
    int typeId() const override { return 200; }
    ColorRecord readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const ColorRecord &value) const override;
};

// Application type id 200 (stored 232). Writes the record form; reads the record form (first
// byte non-zero, the field count) or the earlier form, an f64 of a 32-bit ARGB integer (first
// byte zero).
class ColorAdapter final : public TypeAdapterFor<Color> {
public:
    int typeId() const override { return 200; }
    Color readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const Color &value) const override;

private:
    ColorRecordAdapter m_recordAdapter;
};

// Application type id 201 (stored 233): hour x 60 + minute as f64.
class TimeOfDayAdapter final : public TypeAdapterFor<TimeOfDay> {
public:
    int typeId() const override { return 201; }
    TimeOfDay readObject(BinaryReader &reader) const override;
    void writeObject(BinaryWriter &writer, const TimeOfDay &value) const override;
};

// Registers the ColorAdapter unless id 200 has an adapter, then the TimeOfDayAdapter unless
// id 201 has one (the engine's start-up for the toolkit).
void registerToolkitAdapters(TypeRegistry &registry);

}  // namespace quarn
