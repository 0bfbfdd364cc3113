#pragma once

#include "store/store_value.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <optional>
#include <span>

namespace quarn {

class BinaryReader;
class BinaryWriter;

// The field-record form of a record adapter: a byte with the number of fields, then for each
// field its index byte and its value in the tagged encoding. Writers write every field, in
// index order from 0; each value goes through writer.writeValue.
void writeFieldRecord(BinaryWriter &writer, std::span<const StoreValue> fields);
void writeFieldRecord(BinaryWriter &writer, std::initializer_list<StoreValue> fields);

// A field record as read: the values by index (a repeated index replaces the earlier value;
// indexes the record does not know are simply never asked for). The accessors build a
// record's fields by the rules of its kind and fail with a TypeError that names the record,
// the field and what was found:
//   required...   needs a value of its kind: absent, null or another kind fails;
//   nullable...   absent or null gives none;
//   ...Or         absent or null gives the default.
// A value of another kind fails in every case.
class FieldRecord {
public:
    // Reads the count and the pairs; `recordName` is for messages.
    static FieldRecord read(BinaryReader &reader, QString recordName);

    FieldRecord(QString recordName, QHash<int, StoreValue> fields)
        : m_recordName(std::move(recordName)), m_fields(std::move(fields))
    {
    }

    const QString &recordName() const { return m_recordName; }
    // The value under `index`, or null when the index is absent.
    const StoreValue *field(int index) const;
    qsizetype size() const { return m_fields.size(); }

    // Any number, truncated toward zero (saturating beyond the 64-bit range).
    qint64 requiredInt(int index) const;
    // A real; an integer is accepted and converted.
    double requiredReal(int index) const;
    bool requiredBool(int index) const;
    QString requiredString(int index) const;
    std::optional<QString> nullableString(int index) const;
    QString stringOr(int index, const QString &defaultValue) const;
    bool boolOr(int index, bool defaultValue) const;
    StoreList listOr(int index, const StoreList &defaultValue = {}) const;

    // An object of T (or of a type derived from it).
    template <typename T>
    T requiredObject(int index) const
    {
        const StoreValue *value = present(index);
        if (!value)
            failMissing(index);
        const T *object = value->as<T>();
        if (!object)
            failKind(index, QStringLiteral("a ") + readableTypeName<T>(), *value);
        return *object;
    }

    // A list whose every element is a T; absent or null gives the empty list.
    template <typename T>
    QList<T> objectListOr(int index) const
    {
        QList<T> objects;
        const StoreList values = listOr(index);
        objects.reserve(values.size());
        for (const StoreValue &element : values) {
            const T *object = element.as<T>();
            if (!object) {
                failKind(index, QStringLiteral("a list of ") + readableTypeName<T>(), element,
                         QStringLiteral(" in the list"));
            }
            objects.append(*object);
        }
        return objects;
    }

private:
    // The value under `index` unless it is absent or null.
    const StoreValue *present(int index) const;
    const StoreValue &required(int index) const;
    // A present value of `kind`, else a TypeError naming `expected`.
    const StoreValue &requiredOfKind(int index, StoreValue::Kind kind, const char *expected) const;
    // Null when absent or null; a TypeError for another kind.
    const StoreValue *presentOfKind(int index, StoreValue::Kind kind, const char *expected) const;
    [[noreturn]] void failMissing(int index) const;
    [[noreturn]] void failKind(int index, const QString &expected, const StoreValue &found,
                               const QString &where = QString()) const;

    QString m_recordName;
    QHash<int, StoreValue> m_fields;
};

}  // namespace quarn
