#pragma once

#include "store/ordered_set.h"
#include "store/type_name.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace quarn {

class StoreValue;
class StoreMap;
class QuarnList;

using StoreList = QList<StoreValue>;
using IntSet = OrderedSet<qint64>;
using RealSet = OrderedSet<double>;
using StringSet = OrderedSet<QString>;
using ValueSet = OrderedSet<StoreValue>;

// An object of a type that the codec does not know by itself: it is written by the
// `TypeAdapter` registered for its runtime type. Application types need not derive from it:
// StoreValue::object() wraps any copyable type in a StoreObjectOf<T>. A type derives from
// StoreObject directly only when it has derived types of its own that adapters must tell
// apart (DateTime and PlainDateTime).
class StoreObject {
public:
    virtual ~StoreObject() = default;

    // The name of the value's own type, for messages.
    virtual QString typeName() const = 0;
    virtual bool equals(const StoreObject &other) const = 0;
    virtual size_t hash(size_t seed) const = 0;
    virtual QString toString() const = 0;
};

// The holder of an application value of type T.
template <typename T>
class StoreObjectOf final : public StoreObject {
public:
    explicit StoreObjectOf(T v) : value(std::move(v)) {}

    const T value;

    QString typeName() const override { return readableTypeName<T>(); }

    bool equals(const StoreObject &other) const override
    {
        const auto *that = dynamic_cast<const StoreObjectOf *>(&other);
        if (!that)
            return false;
        if constexpr (std::equality_comparable<T>)
            return value == that->value;
        else
            return this == that;
    }

    size_t hash(size_t seed) const override
    {
        using ::qHash;
        if constexpr (requires(const T &v) { qHash(v, seed); })
            return qHash(value, seed);
        else
            return seed;
    }

    QString toString() const override
    {
        if constexpr (requires(const T &v) { { v.toString() } -> std::convertible_to<QString>; })
            return value.toString();
        else
            return QStringLiteral("Instance of '") + typeName() + QLatin1Char('\'');
    }
};

// The runtime type that holds a value of T inside a StoreValue.
template <typename T>
using StoreHolderOf =
    std::conditional_t<std::is_base_of_v<StoreObject, T>, T, StoreObjectOf<T>>;

// A value that a box can hold. Copies are cheap: strings and the typed lists are implicitly
// shared, and lists of values, maps, value sets, QuarnLists and objects are shared immutable
// trees. Two values are equal when they are of the same kind and hold equal contents (lists
// element by element, maps and sets whatever their order).
class StoreValue {
public:
    // In the order of the alternatives below. A list of integers is a kind of its own, apart
    // from a list of values that happens to hold integers; likewise for sets.
    enum class Kind : quint8 {
        Null,
        Int,
        Real,
        Bool,
        String,
        Bytes,
        IntList,
        RealList,
        BoolList,
        StringList,
        List,
        Map,
        QuarnList,
        IntSet,
        RealSet,
        StringSet,
        Set,
        Object,
    };

    StoreValue() = default;
    StoreValue(std::nullptr_t) {}  // NOLINT: implicit on purpose, as are the ones below
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    StoreValue(T value) : m_value(static_cast<qint64>(value))  // NOLINT
    {
    }
    template <std::floating_point T>
    StoreValue(T value) : m_value(static_cast<double>(value))  // NOLINT
    {
    }
    StoreValue(bool value) : m_value(value) {}  // NOLINT
    StoreValue(QString value) : m_value(std::move(value)) {}  // NOLINT
    StoreValue(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}  // NOLINT
    StoreValue(QByteArray bytes) : m_value(std::move(bytes)) {}  // NOLINT
    StoreValue(QList<qint64> values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(QList<double> values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(QList<bool> values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(QStringList values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(StoreList values);  // NOLINT
    StoreValue(StoreMap map);  // NOLINT
    StoreValue(QuarnList list);  // NOLINT
    StoreValue(IntSet values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(RealSet values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(StringSet values) : m_value(std::move(values)) {}  // NOLINT
    StoreValue(ValueSet values);  // NOLINT

    // An application object of type T, carried with its runtime type.
    template <typename T>
    static StoreValue object(T value)
    {
        return fromObject(std::make_shared<const StoreHolderOf<T>>(std::move(value)));
    }
    static StoreValue fromObject(std::shared_ptr<const StoreObject> object);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Real; }

    // Accessors of one kind each. A value of another kind fails with a TypeError.
    qint64 intValue() const;
    double realValue() const;
    bool boolValue() const;
    const QString &stringValue() const;
    const QByteArray &bytes() const;
    const QList<qint64> &intList() const;
    const QList<double> &realList() const;
    const QList<bool> &boolList() const;
    const QStringList &stringList() const;
    const StoreList &list() const;
    const StoreMap &map() const;
    const QuarnList &quarnList() const;
    const IntSet &intSet() const;
    const RealSet &realSet() const;
    const StringSet &stringSet() const;
    const ValueSet &set() const;
    // The object of an Object value; null for every other kind.
    const std::shared_ptr<const StoreObject> &object() const;

    // The object as a T (its exact type or a type derived from it), or null.
    template <typename T>
    const T *as() const
    {
        const StoreObject *held = objectPointer();
        if (!held)
            return nullptr;
        if constexpr (std::is_base_of_v<StoreObject, T>) {
            return dynamic_cast<const T *>(held);
        } else {
            const auto *holder = dynamic_cast<const StoreObjectOf<T> *>(held);
            return holder ? &holder->value : nullptr;
        }
    }

    // "null", "an integer", "a list of strings", "a ClipboardEntry": for messages.
    QString describeKind() const;
    // The text form: null, 5, 1.5, true, the text itself, [1, 2], {a: 1}, {1, 2}, or the
    // object's own text form.
    QString toString() const;

    friend bool operator==(const StoreValue &a, const StoreValue &b);

private:
    const StoreObject *objectPointer() const;
    [[noreturn]] void failKind(const char *expected) const;

    std::variant<std::monostate, qint64, double, bool, QString, QByteArray, QList<qint64>,
                 QList<double>, QList<bool>, QStringList, std::shared_ptr<const StoreList>,
                 std::shared_ptr<const StoreMap>, std::shared_ptr<const QuarnList>, IntSet, RealSet,
                 StringSet, std::shared_ptr<const ValueSet>, std::shared_ptr<const StoreObject>>
        m_value;
};

size_t qHash(const StoreValue &value, size_t seed = 0);

// A map that keeps its keys in insertion order. Inserting a key that is present replaces its
// value in the key's place.
class StoreMap {
public:
    using Entry = std::pair<StoreValue, StoreValue>;

    StoreMap() = default;
    StoreMap(std::initializer_list<Entry> entries);

    void insert(const StoreValue &key, StoreValue value);
    bool contains(const StoreValue &key) const { return m_index.contains(key); }
    // The value under `key`, or null when the key is absent.
    const StoreValue *value(const StoreValue &key) const;
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The pairs in insertion order.
    const QList<Entry> &entries() const { return m_entries; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    // Map equality: the same keys with equal values, whatever their order.
    friend bool operator==(const StoreMap &a, const StoreMap &b);

private:
    QList<Entry> m_entries;
    QHash<StoreValue, qsizetype> m_index;
};

}  // namespace quarn
