#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wr {

// A hash index over the keys of a sequence of entries that lives elsewhere (a vector of key and value
// pairs, in their order): open addressing over the entries' positions, so that it holds no copy of a key
// and allocates only when it grows. `keyAt(i)` gives the key of entry i.
class KeyIndex {
public:
    static constexpr size_t None = SIZE_MAX;

    void clear() {
        slots.clear();
        count = 0;
    }

    // The position of the key among the entries, or None.
    template <class KeyAt>
    size_t Find(std::string_view key, const KeyAt& keyAt) const {
        if (slots.empty())
            return None;
        const size_t mask = slots.size() - 1;
        for (size_t slot = hash(key) & mask;; slot = (slot + 1) & mask) {
            const size_t position = slots[slot];
            if (position == None)
                return None;
            if (std::string_view(keyAt(position)) == key)
                return position;
        }
    }

    // Records that entry `position`, the last one, holds a key not yet in the index; the entries before it
    // are all in the index.
    template <class KeyAt>
    void Add(size_t position, const KeyAt& keyAt) {
        if ((count + 1) * 2 > slots.size())
            fill(position, std::max<size_t>(16, slots.size() * 2), keyAt);
        place(hash(std::string_view(keyAt(position))), position);
        ++count;
    }

    // The index of the first `entries` entries, made anew (after a removal).
    template <class KeyAt>
    void Rebuild(size_t entries, const KeyAt& keyAt) {
        size_t capacity = 16;
        while (capacity < (entries + 1) * 2)
            capacity *= 2;
        fill(entries, capacity, keyAt);
    }

    // Room for this many entries before the index grows again.
    void reserve(size_t entries) {
        if (count == 0 && entries * 2 > slots.size()) {
            size_t capacity = 16;
            while (capacity < entries * 2)
                capacity *= 2;
            slots.assign(capacity, None);
        }
    }

private:
    static size_t hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
    void place(size_t h, size_t position) {
        const size_t mask = slots.size() - 1;
        size_t slot = h & mask;
        while (slots[slot] != None)
            slot = (slot + 1) & mask;
        slots[slot] = position;
    }
    template <class KeyAt>
    void fill(size_t entries, size_t capacity, const KeyAt& keyAt) {
        slots.assign(capacity, None);
        for (size_t i = 0; i < entries; ++i)
            place(hash(std::string_view(keyAt(i))), i);
        count = entries;
    }

    std::vector<size_t> slots;
    size_t count = 0;
};

} // namespace wr
