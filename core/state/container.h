#pragma once

#include <QObject>
#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace ostrel {

class Container;

// Reading a value that was never supplied and has no default.
class ProviderError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A value supplied to the container from outside (or its default). The provider object's
// address is its identity, so define each provider once, as an inline constant.
template <typename T>
struct ValueProvider {
    const char *name;
    std::optional<T> defaultValue = std::nullopt;
};

// An object that the container creates on its first read and owns until it is destroyed
// (a notifier, or a derived value with its own notifier).
template <typename T>
struct ObjectProvider {
    const char *name;
    std::function<std::unique_ptr<T>(Container &)> create;
};

// The state container: holds the values supplied from outside and the notifiers, each created
// on its first read. Lives on the GUI thread; nothing here is locked.
class Container : public QObject {
    Q_OBJECT
public:
    explicit Container(QObject *parent = nullptr);
    ~Container() override;

    // T comes from the provider alone, so a derived pointer or a null needs no cast.
    template <typename T>
    void supply(const ValueProvider<T> &provider, std::type_identity_t<T> value)
    {
        m_values[&provider] = std::move(value);
    }

    // Fails with ProviderError "<name> not initialized" when neither supplied nor defaulted.
    template <typename T>
    T read(const ValueProvider<T> &provider) const
    {
        const auto it = m_values.find(&provider);
        if (it != m_values.end())
            return std::any_cast<T>(it->second);
        if (provider.defaultValue)
            return *provider.defaultValue;
        throw ProviderError(std::string(provider.name) + " not initialized");
    }

    template <typename T>
    T &read(const ObjectProvider<T> &provider)
    {
        auto it = m_objects.find(&provider);
        if (it == m_objects.end()) {
            // Created before it is stored, so a factory may read other providers (but not
            // itself: that would be a cycle).
            std::unique_ptr<T> created = provider.create(*this);
            it = m_objects.emplace(&provider, Holder{std::move(created)}).first;
            m_creationOrder.push_back(&provider);
        }
        return *static_cast<T *>(it->second.object.get());
    }

    template <typename T>
    bool exists(const ObjectProvider<T> &provider) const
    {
        return m_objects.contains(&provider);
    }

private:
    struct Holder {
        template <typename T>
        explicit Holder(std::unique_ptr<T> o)
            : object(o.release(), [](void *p) { delete static_cast<T *>(p); })
        {
        }
        std::unique_ptr<void, void (*)(void *)> object;
    };

    std::map<const void *, std::any> m_values;
    std::map<const void *, Holder> m_objects;
    std::vector<const void *> m_creationOrder;  // destroyed in reverse
};

}  // namespace ostrel
