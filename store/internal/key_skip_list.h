#pragma once

#include "store/store_key.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace quarn {

// Key order of a box: every integer key before every string key, integers by value, strings
// by UTF-16 code units (so "10" < "9" and "Z" < "a"). Negative, zero or positive.
int compareKeys(const StoreKey &a, const StoreKey &b);

// An ordered map from key to value as a skip list of at most 12 levels. The value is what a
// node holds (the key index keeps a key's current frame in it). Not thread-safe.
template <typename V>
class KeySkipList {
public:
    static constexpr int maxLevels = 12;

    struct Node {
        Node(StoreKey key, V value, int levels) : key(std::move(key)), value(std::move(value)), next(size_t(levels), nullptr) {}
        StoreKey key;
        V value;
        std::vector<Node *> next;  // one link per level, level 0 first
    };

    // The level draw uses a pseudo-random source of the list's own; seeded by the platform
    // unless a seed is given (tests).
    KeySkipList() : KeySkipList(std::random_device{}()) {}
    explicit KeySkipList(std::uint32_t seed) : m_head(StoreKey(0), V{}, maxLevels), m_random(seed) {}
    KeySkipList(const KeySkipList &) = delete;
    KeySkipList &operator=(const KeySkipList &) = delete;
    ~KeySkipList()
    {
        Node *node = m_head.next[0];
        while (node) {
            Node *next = node->next[0];
            delete node;
            node = next;
        }
    }

    int height() const { return m_height; }
    int length() const { return m_length; }
    // The first node in key order (follow next[0] for the rest), or null.
    const Node *first() const { return m_head.next[0]; }

    const Node *lookupNode(const StoreKey &key) const
    {
        const Node *node = &m_head;
        for (int level = m_height - 1; level >= 0; --level) {
            while (node->next[size_t(level)] && compareKeys(node->next[size_t(level)]->key, key) < 0)
                node = node->next[size_t(level)];
        }
        const Node *candidate = node->next[0];
        return candidate && compareKeys(candidate->key, key) == 0 ? candidate : nullptr;
    }

    // Puts the value under the key; returns the value that was there, or V{} when none.
    V insert(const StoreKey &key, V value)
    {
        if (Node *found = const_cast<Node *>(lookupNode(key))) {
            std::swap(found->value, value);
            return value;
        }
        int level = 0;
        while (level < maxLevels - 1 && std::uniform_int_distribution<int>(0, 1)(m_random) == 0)
            ++level;
        if (level >= m_height) {
            level = m_height;
            ++m_height;
        }
        auto *created = new Node(key, std::move(value), level + 1);
        Node *node = &m_head;
        for (int at = m_height - 1; at >= 0; --at) {
            while (node->next[size_t(at)] && compareKeys(node->next[size_t(at)]->key, key) < 0)
                node = node->next[size_t(at)];
            if (at <= level) {
                created->next[size_t(at)] = node->next[size_t(at)];
                node->next[size_t(at)] = created;
            }
        }
        ++m_length;
        return V{};
    }

    // Removes the key; returns its value, or V{} when it was not there.
    V remove(const StoreKey &key)
    {
        Node *found = const_cast<Node *>(lookupNode(key));
        if (!found)
            return V{};
        Node *node = &m_head;
        for (int at = m_height - 1; at >= 0; --at) {
            while (node->next[size_t(at)] && compareKeys(node->next[size_t(at)]->key, key) < 0)
                node = node->next[size_t(at)];
            if (node->next[size_t(at)] == found)
                node->next[size_t(at)] = found->next[size_t(at)];
        }
        if (int(found->next.size()) == m_height && m_height > 1
            && m_head.next[size_t(m_height - 1)] == nullptr) {
            --m_height;
        }
        --m_length;
        V value = std::move(found->value);
        delete found;
        return value;
    }

private:
    Node m_head;  // no key of its own; 12 links
    std::mt19937 m_random;
    int m_height = 1;
    int m_length = 0;
};

}  // namespace quarn
