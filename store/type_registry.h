#pragma once

#include "store/type_adapter.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace quarn {

class QuarnListResolver;

// One entry of the registry.
struct RegisteredAdapter {
    std::shared_ptr<const TypeAdapter> adapter;
    // The id written in files (see TypeRegistry::storedTypeId).
    int storedTypeId;
    // The type that the adapter was registered for.
    ValueType valueType;
};

// Maps stored type ids to adapters, in registration order (the order matters to
// adapterForValue). All adapters are registered at start-up, before the first box is opened;
// after that the registry is only read, and readers and writers on any thread may use it.
// The pointers handed out stay valid until the next registration.
class TypeRegistry {
public:
    static constexpr int kMaxOneByteId = 255;
    static constexpr int kMaxUint16 = 65535;
    static constexpr int kMaxApplicationId = kMaxUint16 - 96;  // 65439
    static constexpr int kFirstExtendedApplicationId = kMaxOneByteId - 32 + 1;  // 224

    TypeRegistry() = default;
    ~TypeRegistry() = default;
    TypeRegistry(const TypeRegistry &) = delete;
    TypeRegistry &operator=(const TypeRegistry &) = delete;

    // Registers an adapter for its own value type, or for `valueType` when given.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool builtIn = false);
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter, const ValueType &valueType,
                         bool builtIn = false);
    template <typename T>
    void registerAdapterFor(std::shared_ptr<const TypeAdapter> adapter, bool builtIn = false)
    {
        registerAdapter(std::move(adapter), ValueType::of<T>(), builtIn);
    }

    // The stored id of a declared id; an application id below 0 or above 65439 fails.
    static int storedTypeId(qint64 typeId, bool builtIn);
    const RegisteredAdapter *adapterForStoredId(int storedId) const;
    const RegisteredAdapter *adapterForType(const ValueType &valueType) const;
    template <typename T>
    const RegisteredAdapter *adapterForType() const
    {
        return adapterForType(ValueType::of<T>());
    }
    // The adapter of the value's exact type, else the first one whose type the value is an
    // instance of, else null. Only objects have adapters.
    const RegisteredAdapter *adapterForValue(const StoreValue &value) const;
    // Whether the application type id has an adapter.
    bool hasAdapterFor(qint64 typeId) const;
    static bool isBuiltInStoredId(int storedId);
    // The four built-in adapters: 18 (date-time), 16 (PlainDateTime), 17 (big integer),
    // 20 (duration).
    void registerBuiltInAdapters();

    // The adapters in registration order.
    const std::vector<RegisteredAdapter> &adapters() const { return m_adapters; }

    // Resolves the QuarnLists that readers over this registry make: the engine that owns the
    // registry and its open boxes. A bare registry has none, and its lists fail as for a box
    // that is not open. The resolver must outlive the registry's lists.
    const QuarnListResolver *listResolver() const { return m_listResolver; }
    void setListResolver(const QuarnListResolver *resolver) { m_listResolver = resolver; }

    // "To use this list, you have to open the box "<name>" first."
    static QString boxNotOpenMessage(const QString &boxName);

private:
    std::vector<RegisteredAdapter> m_adapters;
    QHash<int, size_t> m_byStoredId;
    const QuarnListResolver *m_listResolver = nullptr;
};

}  // namespace quarn
