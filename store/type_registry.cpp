#include "store/type_registry.h"

#include "store/builtin_adapters.h"
#include "store/engine_log.h"
#include "store/quarn_list.h"

namespace quarn {

namespace {

QString describeAdapter(const TypeAdapter &adapter)
{
    return QStringLiteral("%1 (typeId %2)").arg(adapter.adapterTypeName()).arg(adapter.typeId());
}

}  // namespace

void TypeRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool builtIn)
{
    const ValueType valueType = adapter->valueType();
    registerAdapter(std::move(adapter), valueType, builtIn);
}

void TypeRegistry::registerAdapter(std::shared_ptr<const TypeAdapter> adapter,
                                   const ValueType &valueType, bool builtIn)
{
    if (valueType.isUniversal()) {
        EngineLog::warn(QStringLiteral(
            "Registering type adapters for dynamic type must be avoided, otherwise all the "
            "write requests to Quarn will be handled by given adapter. Please explicitly "
            "provide adapter type on registerAdapter method to avoid this kind of issues. For "
            "example if you want to register MyTypeAdapter for MyType class you can call like "
            "this: registerAdapter<MyType>(MyTypeAdapter())"));
    }
    const int storedId = storedTypeId(adapter->typeId(), builtIn);
    if (!builtIn) {
        if (m_byStoredId.contains(storedId)) {
            throw QuarnError(QStringLiteral("There is already a TypeAdapter for typeId %1.")
                                 .arg(adapter->typeId()));
        }
        const RegisteredAdapter *existing = adapterForType(valueType);
        if (existing && existing->adapter->typeId() != adapter->typeId()) {
            const QString added = describeAdapter(*adapter);
            const QString present = describeAdapter(*existing->adapter);
            EngineLog::warn(QStringLiteral("WARNING: You are trying to register %1 for type %2 but "
                                           "there is already a TypeAdapter for this type: %3. "
                                           "Note that %1 will have no effect as %3 takes "
                                           "precedence. If you want to override the existing "
                                           "adapter, set override: true.")
                                .arg(added, valueType.name(), present));
        }
    }
    RegisteredAdapter entry{std::move(adapter), storedId, valueType};
    const auto found = m_byStoredId.constFind(storedId);
    if (found != m_byStoredId.cend()) {
        m_adapters[*found] = std::move(entry);
        return;
    }
    m_byStoredId.insert(storedId, m_adapters.size());
    m_adapters.push_back(std::move(entry));
}

int TypeRegistry::storedTypeId(qint64 typeId, bool builtIn)
{
    if (builtIn)
        return static_cast<int>(typeId < 32 ? typeId : typeId + 224);
    if (typeId < 0 || typeId > kMaxApplicationId) {
        throw QuarnError(QStringLiteral("TypeId %1 not allowed. Type ids must be in the range "
                                        "0 <= typeId <= %2.")
                             .arg(typeId)
                             .arg(kMaxApplicationId));
    }
    return static_cast<int>(typeId < kFirstExtendedApplicationId ? typeId + 32 : typeId + 96);
}

const RegisteredAdapter *TypeRegistry::adapterForStoredId(int storedId) const
{
    const auto found = m_byStoredId.constFind(storedId);
    return found == m_byStoredId.cend() ? nullptr : &m_adapters[*found];
}

const RegisteredAdapter *TypeRegistry::adapterForType(const ValueType &valueType) const
{
    for (const RegisteredAdapter &entry : m_adapters) {
        if (entry.valueType == valueType)
            return &entry;
    }
    return nullptr;
}

const RegisteredAdapter *TypeRegistry::adapterForValue(const StoreValue &value) const
{
    const StoreObject *object = value.object().get();
    if (!object)
        return nullptr;
    const RegisteredAdapter *baseMatch = nullptr;
    for (const RegisteredAdapter &entry : m_adapters) {
        if (entry.valueType.isExactTypeOf(*object))
            return &entry;
        if (!baseMatch && entry.valueType.isInstance(*object))
            baseMatch = &entry;
    }
    return baseMatch;
}

bool TypeRegistry::hasAdapterFor(qint64 typeId) const
{
    return m_byStoredId.contains(storedTypeId(typeId, false));
}

bool TypeRegistry::isBuiltInStoredId(int storedId)
{
    return (storedId >= 0 && storedId < 32) || (storedId >= 256 && storedId < 320);
}

void TypeRegistry::registerBuiltInAdapters()
{
    registerAdapter(std::make_shared<DateTimeWithUtcAdapter>(), true);
    registerAdapter(std::make_shared<PlainDateTimeAdapter>(), true);
    registerAdapter(std::make_shared<BigIntegerAdapter>(), true);
    registerAdapter(std::make_shared<DurationAdapter>(), true);
}

QString TypeRegistry::boxNotOpenMessage(const QString &boxName)
{
    return QStringLiteral("To use this list, you have to open the box \"%1\" first.").arg(boxName);
}

}  // namespace quarn
