#pragma once

#include "store/store_key.h"
#include "store/store_value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace quarn {

class Box;
class QuarnList;
class TypeRegistry;

// What a QuarnList needs of the engine whose reader made it: the engine's open boxes. The
// engine sets itself on its type registry as the resolver (TypeRegistry::listResolver).
class QuarnListResolver {
public:
    // The open box under the lower-cased name, or null, without checks.
    virtual std::shared_ptr<Box> openBoxOrNull(const QString &name) const = 0;
    // The list's objects; its failures reach the list's reader.
    virtual StoreList resolveQuarnList(const QuarnList &list) const = 0;

protected:
    ~QuarnListResolver() = default;
};

// A list of objects that live in a box, stored as the box's name and the objects' keys (type
// 12). The reader makes one when it meets type 12; the application never stores one. The
// objects are resolved on first use through the engine that read the list (the resolver of
// the registry it was read with), which must outlive it (the engine lives for the whole
// process); after that the list answers from the cache.
// Read-only: C++ offers no changing operations, so none can be called.
class QuarnList {
public:
    QuarnList(QString boxName, QList<StoreKey> keys, const TypeRegistry *engine = nullptr);

    const QString &boxName() const { return m_boxName; }
    const QList<StoreKey> &keys() const { return m_keys; }
    const TypeRegistry *engine() const { return m_engine; }

    // The engine's open box under the lower-cased name, or null, without checks.
    std::shared_ptr<Box> findBox() const;
    // The open box, kept after the first success; fails with "To use this list, you have to
    // open the box "<name>" first." when it is not open.
    std::shared_ptr<Box> box() const;

    // The resolved objects. A list without keys resolves to an empty list without looking for
    // its box; otherwise the engine resolves it (QuarnListResolver::resolveQuarnList) and its
    // failures reach the caller; a registry without an engine fails as for a box not open. Every read operation below resolves first.
    const StoreList &objects() const;
    qsizetype length() const { return objects().size(); }
    bool isEmpty() const { return objects().isEmpty(); }
    bool isNotEmpty() const { return !isEmpty(); }
    const StoreValue &at(qsizetype index) const { return objects().at(index); }
    const StoreValue &first() const { return objects().first(); }
    auto begin() const { return objects().cbegin(); }
    auto end() const { return objects().cend(); }
    bool contains(const StoreValue &value) const { return objects().contains(value); }
    qsizetype indexOf(const StoreValue &value) const { return objects().indexOf(value); }
    // The elements [start, end) (end -1: to the end of the list).
    StoreList sublist(qsizetype start, qsizetype end = -1) const;
    StoreList toList() const { return objects(); }
    ValueSet toSet() const { return ValueSet(objects()); }
    QString join(const QString &separator) const;

    // Equal when they name the same box and the same keys in the same order.
    friend bool operator==(const QuarnList &a, const QuarnList &b)
    {
        return a.m_boxName == b.m_boxName && a.m_keys == b.m_keys;
    }

private:
    QString m_boxName;
    QList<StoreKey> m_keys;
    const TypeRegistry *m_engine;
    mutable std::optional<StoreList> m_objectsCache;
    mutable std::shared_ptr<Box> m_boxCache;
};

}  // namespace quarn
