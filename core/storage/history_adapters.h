#pragma once

#include "core/records/clipboard_entry.h"

#include "store/type_adapter.h"

namespace quarn {
class TypeRegistry;
}

namespace ostrel {

// A copied file of an entry, type id 1: field 0 the path, field 1 whether it is a folder.
class ClipboardEntryFileAdapter : public quarn::TypeAdapterFor<ClipboardEntryFile> {
public:
    int typeId() const override { return 1; }
    ClipboardEntryFile readObject(quarn::BinaryReader &reader) const override;
    void writeObject(quarn::BinaryWriter &writer, const ClipboardEntryFile &file) const override;
};

// A history entry, type id 0: nine fields in the order of the record (id, text, html,
// imageFile, files, hash as a big integer, appName, isFavorite, timestamp).
class ClipboardEntryAdapter : public quarn::TypeAdapterFor<ClipboardEntry> {
public:
    int typeId() const override { return 0; }
    ClipboardEntry readObject(quarn::BinaryReader &reader) const override;
    void writeObject(quarn::BinaryWriter &writer, const ClipboardEntry &entry) const override;
};

// Registers the file adapter, then the entry adapter, each unless its id already has one.
void registerHistoryAdapters(quarn::TypeRegistry &registry);

}  // namespace ostrel
