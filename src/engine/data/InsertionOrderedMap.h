#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/data/KeyIndex.h"

namespace wr {

// A map from names to T that iterates in the order its keys were first added (the order they are stored
// in). Entries live in a vector in that order; a hash index over their positions finds them, so that
// looking a key up and adding one take constant time, and reading or writing a whole map linear time.
// Keys must not be changed through an iterator.
template <class T>
class InsertionOrderedMap {
public:
    using key_type = std::string;
    using mapped_type = T;
    using value_type = std::pair<std::string, T>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    InsertionOrderedMap() = default;
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries)
            (*this)[entry.first] = entry.second;
    }

    iterator begin() { return entries.begin(); }
    iterator end() { return entries.end(); }
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    void reserve(size_t count) {
        entries.reserve(count);
        index.reserve(count);
    }
    void clear() {
        entries.clear();
        index.clear();
    }

    iterator find(std::string_view key) {
        const size_t position = index.Find(key, keyAt());
        return position == KeyIndex::None ? entries.end() : entries.begin() + std::ptrdiff_t(position);
    }
    const_iterator find(std::string_view key) const {
        const size_t position = index.Find(key, keyAt());
        return position == KeyIndex::None ? entries.end() : entries.begin() + std::ptrdiff_t(position);
    }
    size_t count(std::string_view key) const { return contains(key) ? 1 : 0; }
    bool contains(std::string_view key) const { return index.Find(key, keyAt()) != KeyIndex::None; }

    T& at(std::string_view key) {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("InsertionOrderedMap: no key " + std::string(key));
        return it->second;
    }
    const T& at(std::string_view key) const {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("InsertionOrderedMap: no key " + std::string(key));
        return it->second;
    }

    // The entry of the key, added last with a value-initialised T when the key is new.
    T& operator[](const std::string& key) { return emplace(key, T{}).first->second; }

    // Adds the entry at the end unless the key is held; the entry of the key and whether it was added.
    template <class V>
    std::pair<iterator, bool> emplace(const std::string& key, V&& value) {
        if (const size_t position = index.Find(key, keyAt()); position != KeyIndex::None)
            return {entries.begin() + std::ptrdiff_t(position), false};
        entries.emplace_back(key, std::forward<V>(value));
        try {
            index.Add(entries.size() - 1, keyAt());
        } catch (...) {
            entries.pop_back();
            throw;
        }
        return {std::prev(entries.end()), true};
    }

    // Removes the key's entry, keeping the order of the others (linear in the entries after it).
    size_t erase(std::string_view key) {
        const size_t position = index.Find(key, keyAt());
        if (position == KeyIndex::None)
            return 0;
        entries.erase(entries.begin() + std::ptrdiff_t(position));
        index.Rebuild(entries.size(), keyAt());
        return 1;
    }

    // Equal entries in the same order.
    bool operator==(const InsertionOrderedMap& other) const { return entries == other.entries; }

private:
    auto keyAt() const {
        return [this](size_t i) -> const std::string& { return entries[i].first; };
    }

    std::vector<value_type> entries;
    KeyIndex index;
};

} // namespace wr
