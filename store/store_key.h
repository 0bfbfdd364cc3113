#pragma once

#include <QHashFunctions>
#include <QString>

#include <concepts>
#include <variant>

namespace quarn {

// The key of a box entry: an integer or a string. The file stores integers from 0 to
// 4294967295 and strings of at most 255 UTF-8 bytes; a box refuses to write any other key
// with a QuarnError.
class StoreKey {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    StoreKey(T key) : m_key(static_cast<qint64>(key))  // NOLINT: implicit on purpose
    {
    }
    StoreKey(QString key) : m_key(std::move(key)) {}  // NOLINT
    StoreKey(const char *key) : m_key(QString::fromUtf8(key)) {}  // NOLINT

    bool isInt() const { return std::holds_alternative<qint64>(m_key); }
    bool isString() const { return std::holds_alternative<QString>(m_key); }
    // Precondition: isInt() / isString().
    qint64 intKey() const { return std::get<qint64>(m_key); }
    const QString &stringKey() const { return std::get<QString>(m_key); }

    // The integer in decimal, or the string as it is.
    QString toString() const;

    friend bool operator==(const StoreKey &, const StoreKey &) = default;

private:
    std::variant<qint64, QString> m_key;
};

size_t qHash(const StoreKey &key, size_t seed = 0) noexcept;

}  // namespace quarn
