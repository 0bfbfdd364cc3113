#pragma once

#include "store/store_key.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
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

    // A node and its links live in one allocation: the links follow the node.
    struct Node {
        // The node's links, one per level, level 0 first.
        class Links {
        public:
            Links(Node **links, int count) : m_links(links), m_count(count) {}
            Node *&operator[](size_t level) { return m_links[level]; }
            Node *operator[](size_t level) const { return m_links[level]; }
            size_t size() const { return size_t(m_count); }

        private:
            Node **m_links;
            int m_count;
        };

        Node(StoreKey key, V value, int levels, Node **links)
            : key(std::move(key)), value(std::move(value)), next(links, levels)
        {
            std::fill(links, links + levels, nullptr);
        }
        StoreKey key;
        V value;
        Links next;
    };

    // The level draw uses a pseudo-random source of the list's own; seeded by the platform
    // unless a seed is given (tests).
    KeySkipList() : KeySkipList(std::random_device{}()) {}
    explicit KeySkipList(std::uint32_t seed) : m_head(makeNode(StoreKey(0), V{}, maxLevels)), m_random(seed)
    {
        m_tail.fill(m_head);
    }
    KeySkipList(const KeySkipList &) = delete;
    KeySkipList &operator=(const KeySkipList &) = delete;
    ~KeySkipList()
    {
        Node *node = m_head;
        while (node) {
            Node *next = node->next[0];
            destroyNode(node);
            node = next;
        }
    }

    int height() const { return m_height; }
    int length() const { return m_length; }
    // The first node in key order (follow next[0] for the rest), or null.
    const Node *first() const { return m_head->next[0]; }

    const Node *lookupNode(const StoreKey &key) const
    {
        const Node *node = m_head;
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
        // A key beyond the last one (a box file read in key order) goes to the end without a
        // search; the node's level is drawn as for any other insert, so the list is the same.
        const bool atEnd = m_tail[0] == m_head || compareKeys(m_tail[0]->key, key) < 0;
        if (!atEnd) {
            if (Node *found = const_cast<Node *>(lookupNode(key))) {
                std::swap(found->value, value);
                return value;
            }
        }
        int level = 0;
        while (level < maxLevels - 1 && std::uniform_int_distribution<int>(0, 1)(m_random) == 0)
            ++level;
        if (level >= m_height) {
            level = m_height;
            ++m_height;
        }
        Node *created = makeNode(key, std::move(value), level + 1);
        if (atEnd) {
            for (int at = 0; at <= level; ++at) {
                m_tail[size_t(at)]->next[size_t(at)] = created;
                m_tail[size_t(at)] = created;
            }
        } else {
            Node *node = m_head;
            for (int at = m_height - 1; at >= 0; --at) {
                while (node->next[size_t(at)] && compareKeys(node->next[size_t(at)]->key, key) < 0)
                    node = node->next[size_t(at)];
                if (at <= level) {
                    created->next[size_t(at)] = node->next[size_t(at)];
                    node->next[size_t(at)] = created;
                    if (!created->next[size_t(at)])
                        m_tail[size_t(at)] = created;
                }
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
        Node *node = m_head;
        for (int at = m_height - 1; at >= 0; --at) {
            while (node->next[size_t(at)] && compareKeys(node->next[size_t(at)]->key, key) < 0)
                node = node->next[size_t(at)];
            if (node->next[size_t(at)] == found)
                node->next[size_t(at)] = found->next[size_t(at)];
            if (m_tail[size_t(at)] == found)
                m_tail[size_t(at)] = node;
        }
        if (int(found->next.size()) == m_height && m_height > 1
            && m_head->next[size_t(m_height - 1)] == nullptr) {
            --m_height;
        }
        --m_length;
        V value = std::move(found->value);
        destroyNode(found);
        return value;
    }

private:
    static Node *makeNode(StoreKey key, V value, int levels)
    {
        void *memory = ::operator new(sizeof(Node) + sizeof(Node *) * size_t(levels));
        auto **links = reinterpret_cast<Node **>(static_cast<char *>(memory) + sizeof(Node));
        return new (memory) Node(std::move(key), std::move(value), levels, links);
    }
    static void destroyNode(Node *node)
    {
        node->~Node();
        ::operator delete(static_cast<void *>(node));
    }

    Node *m_head;  // no key of its own; 12 links
    // Per level, the last node on it (the head when none): where an append links in.
    std::array<Node *, maxLevels> m_tail{};
    std::mt19937 m_random;
    int m_height = 1;
    int m_length = 0;
};

}  // namespace quarn
