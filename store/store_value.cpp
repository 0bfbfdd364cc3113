#include "store/store_value.h"

#include "store/quarn_error.h"
#include "store/quarn_list.h"

#include <QLocale>

#include <cmath>

namespace quarn {

namespace {

QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // A whole real still reads as a real: 1.0, not 1.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

template <typename Items, typename Format>
QString joined(const Items &items, QChar open, QChar close, Format format)
{
    QString text(open);
    bool first = true;
    for (const auto &item : items) {
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += format(item);
    }
    text += close;
    return text;
}

QString valueText(const StoreValue &value) { return value.toString(); }
QString intText(qint64 value) { return QString::number(value); }
QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString stringText(const QString &value) { return value; }

}  // namespace

namespace {

// Every empty list of values is the same immutable object (a history entry without files
// holds one): no allocation per empty list. Made once and never freed, so that values in
// other statics may still refer to it at exit. The pointer owns nothing (no control block), so
// that copying it writes no shared count: threads that decode at once would otherwise all
// contend for that one count.
const std::shared_ptr<const StoreList> &emptyList()
{
    static const auto *list = new StoreList();
    static const std::shared_ptr<const StoreList> empty(std::shared_ptr<const StoreList>(), list);
    return empty;
}

}  // namespace

StoreValue::StoreValue(StoreList values)
    : m_value(values.isEmpty() ? emptyList() : std::make_shared<const StoreList>(std::move(values)))
{
}

StoreValue::StoreValue(StoreMap map) : m_value(std::make_shared<const StoreMap>(std::move(map))) {}

StoreValue::StoreValue(QuarnList list)
    : m_value(std::make_shared<const QuarnList>(std::move(list)))
{
}

StoreValue::StoreValue(ValueSet values)
    : m_value(std::make_shared<const ValueSet>(std::move(values)))
{
}

StoreValue StoreValue::fromObject(std::shared_ptr<const StoreObject> object)
{
    StoreValue value;
    if (object)
        value.m_value = std::move(object);
    return value;
}

void StoreValue::failKind(const char *expected) const
{
    throw TypeError(QStringLiteral("Expected %1, found %2.")
                        .arg(QLatin1String(expected), describeKind()));
}

#define QUARN_ACCESSOR(Type, name, Alt, expected)                 \
    Type StoreValue::name() const                                 \
    {                                                             \
        if (const auto *held = std::get_if<Alt>(&m_value))        \
            return *held;                                         \
        failKind(expected);                                       \
    }
#define QUARN_SHARED_ACCESSOR(Type, name, expected)                               \
    const Type &StoreValue::name() const                                          \
    {                                                                             \
        if (const auto *held = std::get_if<std::shared_ptr<const Type>>(&m_value)) \
            return **held;                                                        \
        failKind(expected);                                                       \
    }

QUARN_ACCESSOR(qint64, intValue, qint64, "an integer")
QUARN_ACCESSOR(double, realValue, double, "a real")
QUARN_ACCESSOR(bool, boolValue, bool, "a boolean")
QUARN_ACCESSOR(const QString &, stringValue, QString, "a string")
QUARN_ACCESSOR(const QByteArray &, bytes, QByteArray, "a byte list")
QUARN_ACCESSOR(const QList<qint64> &, intList, QList<qint64>, "a list of integers")
QUARN_ACCESSOR(const QList<double> &, realList, QList<double>, "a list of reals")
QUARN_ACCESSOR(const QList<bool> &, boolList, QList<bool>, "a list of booleans")
QUARN_ACCESSOR(const QStringList &, stringList, QStringList, "a list of strings")
QUARN_ACCESSOR(const IntSet &, intSet, IntSet, "a set of integers")
QUARN_ACCESSOR(const RealSet &, realSet, RealSet, "a set of reals")
QUARN_ACCESSOR(const StringSet &, stringSet, StringSet, "a set of strings")
QUARN_SHARED_ACCESSOR(StoreList, list, "a list")
QUARN_SHARED_ACCESSOR(StoreMap, map, "a map")
QUARN_SHARED_ACCESSOR(QuarnList, quarnList, "a QuarnList")
QUARN_SHARED_ACCESSOR(ValueSet, set, "a set")

#undef QUARN_ACCESSOR
#undef QUARN_SHARED_ACCESSOR

const std::shared_ptr<const StoreObject> &StoreValue::object() const
{
    static const std::shared_ptr<const StoreObject> none;
    const auto *held = std::get_if<std::shared_ptr<const StoreObject>>(&m_value);
    return held ? *held : none;
}

const StoreObject *StoreValue::objectPointer() const
{
    const auto *held = std::get_if<std::shared_ptr<const StoreObject>>(&m_value);
    return held ? held->get() : nullptr;
}

QString StoreValue::describeKind() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Int: return QStringLiteral("an integer");
    case Kind::Real: return QStringLiteral("a real");
    case Kind::Bool: return QStringLiteral("a boolean");
    case Kind::String: return QStringLiteral("a string");
    case Kind::Bytes: return QStringLiteral("a byte list");
    case Kind::IntList: return QStringLiteral("a list of integers");
    case Kind::RealList: return QStringLiteral("a list of reals");
    case Kind::BoolList: return QStringLiteral("a list of booleans");
    case Kind::StringList: return QStringLiteral("a list of strings");
    case Kind::List: return QStringLiteral("a list");
    case Kind::Map: return QStringLiteral("a map");
    case Kind::QuarnList: return QStringLiteral("a QuarnList");
    case Kind::IntSet: return QStringLiteral("a set of integers");
    case Kind::RealSet: return QStringLiteral("a set of reals");
    case Kind::StringSet: return QStringLiteral("a set of strings");
    case Kind::Set: return QStringLiteral("a set");
    case Kind::Object: return QStringLiteral("a ") + objectPointer()->typeName();
    }
    return QString();
}

QString StoreValue::toString() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Int: return intText(intValue());
    case Kind::Real: return realText(realValue());
    case Kind::Bool: return boolText(boolValue());
    case Kind::String: return stringValue();
    case Kind::Bytes:
        return joined(bytes(), u'[', u']', [](char b) { return intText(quint8(b)); });
    case Kind::IntList: return joined(intList(), u'[', u']', intText);
    case Kind::RealList: return joined(realList(), u'[', u']', realText);
    case Kind::BoolList: return joined(boolList(), u'[', u']', boolText);
    case Kind::StringList: return joined(stringList(), u'[', u']', stringText);
    case Kind::List: return joined(list(), u'[', u']', valueText);
    case Kind::Map:
        return joined(map(), u'{', u'}', [](const StoreMap::Entry &entry) {
            return entry.first.toString() + QStringLiteral(": ") + entry.second.toString();
        });
    case Kind::QuarnList:
        return QStringLiteral("QuarnList(box: ") + quarnList().boxName() + QStringLiteral(", keys: ")
            + joined(quarnList().keys(), u'[', u']', [](const StoreKey &k) { return k.toString(); })
            + QLatin1Char(')');
    case Kind::IntSet: return joined(intSet(), u'{', u'}', intText);
    case Kind::RealSet: return joined(realSet(), u'{', u'}', realText);
    case Kind::StringSet: return joined(stringSet(), u'{', u'}', stringText);
    case Kind::Set: return joined(set(), u'{', u'}', valueText);
    case Kind::Object: return objectPointer()->toString();
    }
    return QString();
}

bool operator==(const StoreValue &a, const StoreValue &b)
{
    if (a.kind() != b.kind())
        return false;
    using Kind = StoreValue::Kind;
    switch (a.kind()) {
    case Kind::List: return a.list() == b.list();
    case Kind::Map: return a.map() == b.map();
    case Kind::QuarnList: return a.quarnList() == b.quarnList();
    case Kind::Set: return a.set() == b.set();
    case Kind::Object: return a.objectPointer()->equals(*b.objectPointer());
    default: return a.m_value == b.m_value;
    }
}

size_t qHash(const StoreValue &value, size_t seed)
{
    using Kind = StoreValue::Kind;
    seed ^= static_cast<size_t>(value.kind()) * 0x9e3779b97f4a7c15ULL;
    switch (value.kind()) {
    case Kind::Null: return seed;
    case Kind::Int: return ::qHash(value.intValue(), seed);
    case Kind::Real: return ::qHash(value.realValue(), seed);
    case Kind::Bool: return ::qHash(value.boolValue(), seed);
    case Kind::String: return ::qHash(value.stringValue(), seed);
    case Kind::Bytes: return ::qHash(value.bytes(), seed);
    case Kind::IntList: return qHashRange(value.intList().begin(), value.intList().end(), seed);
    case Kind::RealList: return qHashRange(value.realList().begin(), value.realList().end(), seed);
    case Kind::BoolList: return qHashRange(value.boolList().begin(), value.boolList().end(), seed);
    case Kind::StringList:
        return qHashRange(value.stringList().begin(), value.stringList().end(), seed);
    case Kind::List: {
        size_t h = seed;
        for (const StoreValue &item : value.list())
            h = h * 31 + qHash(item, seed);
        return h;
    }
    // Maps and sets compare whatever their order, so their hashes ignore it too.
    case Kind::Map: {
        size_t h = seed;
        for (const auto &[key, item] : value.map())
            h += qHash(key, seed) ^ (qHash(item, seed) * 31);
        return h;
    }
    case Kind::QuarnList:
        return qHashRange(value.quarnList().keys().begin(), value.quarnList().keys().end(),
                          ::qHash(value.quarnList().boxName(), seed));
    case Kind::IntSet: return qHashRangeCommutative(value.intSet().begin(), value.intSet().end(), seed);
    case Kind::RealSet:
        return qHashRangeCommutative(value.realSet().begin(), value.realSet().end(), seed);
    case Kind::StringSet:
        return qHashRangeCommutative(value.stringSet().begin(), value.stringSet().end(), seed);
    case Kind::Set: {
        size_t h = seed;
        for (const StoreValue &item : value.set())
            h += qHash(item, seed);
        return h;
    }
    case Kind::Object: return value.object()->hash(seed);
    }
    return seed;
}

StoreMap::StoreMap(std::initializer_list<Entry> entries)
{
    for (const auto &[key, value] : entries)
        insert(key, value);
}

void StoreMap::insert(const StoreValue &key, StoreValue value)
{
    const auto found = m_index.constFind(key);
    if (found != m_index.cend()) {
        m_entries[*found].second = std::move(value);
        return;
    }
    m_index.insert(key, m_entries.size());
    m_entries.append({key, std::move(value)});
}

const StoreValue *StoreMap::value(const StoreValue &key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.cend() ? nullptr : &m_entries[*found].second;
}

bool operator==(const StoreMap &a, const StoreMap &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &[key, value] : a.m_entries) {
        const StoreValue *other = b.value(key);
        if (!other || !(*other == value))
            return false;
    }
    return true;
}

}  // namespace quarn
