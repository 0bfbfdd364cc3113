#pragma once

#include "store/quarn_error.h"
#include "store/store_value.h"
#include "store/type_name.h"

#include <QString>

#include <typeindex>

namespace quarn {

class BinaryReader;
class BinaryWriter;

// The value type that an adapter is registered for: the runtime type of the objects that it
// writes exactly, and the test whether an object is an instance of it (of that type or of a
// type derived from it).
class ValueType {
public:
    template <typename T>
    static ValueType of()
    {
        if constexpr (std::is_same_v<T, StoreObject> || std::is_same_v<T, StoreValue>) {
            // The universal type: every object is an instance of it.
            return ValueType(typeid(StoreObject), readableTypeName<T>(),
                             [](const StoreObject &) { return true; }, true);
        } else {
            using Holder = StoreHolderOf<T>;
            return ValueType(typeid(Holder), readableTypeName<T>(),
                             [](const StoreObject &object) {
                                 return dynamic_cast<const Holder *>(&object) != nullptr;
                             },
                             false);
        }
    }

    const QString &name() const { return m_name; }
    // Whether every object is an instance of this type.
    bool isUniversal() const { return m_universal; }
    bool isExactTypeOf(const StoreObject &object) const
    {
        return !m_universal && std::type_index(typeid(object)) == m_holder;
    }
    bool isInstance(const StoreObject &object) const { return m_isInstance(object); }

    friend bool operator==(const ValueType &a, const ValueType &b) { return a.m_holder == b.m_holder; }

private:
    ValueType(const std::type_info &holder, QString name, bool (*isInstance)(const StoreObject &),
              bool universal)
        : m_holder(holder), m_name(std::move(name)), m_isInstance(isInstance), m_universal(universal)
    {
    }

    std::type_index m_holder;
    QString m_name;
    bool (*m_isInstance)(const StoreObject &);
    bool m_universal;
};

// Reads and writes the values of one type under a type id. Adapters hold no state that
// changes, so one adapter may serve any number of readers and writers at once.
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    // The id as its author declared it (the registry maps it to the stored id).
    virtual int typeId() const = 0;
    // The type that the adapter writes, unless it is registered for another one.
    virtual ValueType valueType() const = 0;
    // Reads a value; the reader stands just after the type byte or the extended id.
    virtual StoreValue read(BinaryReader &reader) const = 0;
    // Writes the value's bytes, not its type byte.
    virtual void write(BinaryWriter &writer, const StoreValue &value) const = 0;

    // The name of the adapter's own type, for messages.
    QString adapterTypeName() const { return readableTypeName(typeid(*this)); }

    // Adapters of one adapter type are interchangeable.
    friend bool operator==(const TypeAdapter &a, const TypeAdapter &b)
    {
        return typeid(a) == typeid(b);
    }
};

// The usual base of an adapter: reads and writes values of T, handed in unwrapped.
template <typename T>
class TypeAdapterFor : public TypeAdapter {
public:
    virtual T readObject(BinaryReader &reader) const = 0;
    virtual void writeObject(BinaryWriter &writer, const T &value) const = 0;

    ValueType valueType() const override { return ValueType::of<T>(); }

    StoreValue read(BinaryReader &reader) const override
    {
        return StoreValue::object<T>(readObject(reader));
    }

    void write(BinaryWriter &writer, const StoreValue &value) const override
    {
        const T *object = value.as<T>();
        if (!object) {
            throw TypeError(QStringLiteral("%1 cannot write %2.")
                                .arg(adapterTypeName(), value.describeKind()));
        }
        writeObject(writer, *object);
    }
};

}  // namespace quarn
