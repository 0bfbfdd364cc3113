#pragma once

#include <QList>
#include <QSet>

#include <initializer_list>

namespace quarn {

// A set that keeps its elements in insertion order (the store reads and writes sets as the
// list of their elements in that order). Adding an element that is already present changes
// nothing.
template <typename T>
class OrderedSet {
public:
    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items)
    {
        for (const T &item : items)
            insert(item);
    }
    explicit OrderedSet(const QList<T> &items)
    {
        m_items.reserve(items.size());
        for (const T &item : items)
            insert(item);
    }

    // True when the element was not present and has been appended.
    bool insert(const T &item)
    {
        if (m_members.contains(item))
            return false;
        m_members.insert(item);
        m_items.append(item);
        return true;
    }

    bool contains(const T &item) const { return m_members.contains(item); }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    // The elements in insertion order.
    const QList<T> &values() const { return m_items; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    // Set equality: the same elements, whatever their order.
    friend bool operator==(const OrderedSet &a, const OrderedSet &b)
    {
        if (a.size() != b.size())
            return false;
        for (const T &item : a.m_items) {
            if (!b.contains(item))
                return false;
        }
        return true;
    }

private:
    QList<T> m_items;
    QSet<T> m_members;
};

}  // namespace quarn
