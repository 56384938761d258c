#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace wr {

// The most recent entries of a record kept for inspection (tests, diagnostics): at most `Capacity` of
// them, in the order they were added. When full, the older half is dropped, so memory stays bounded for
// a whole program run and, once the storage is reserved, adding moves entries instead of allocating.
template <class T, size_t Capacity = 1024>
class RecentList {
public:
    static_assert(Capacity >= 2);

    void Add(T entry) {
        if (entries.capacity() < Capacity)
            entries.reserve(Capacity);
        if (entries.size() == Capacity)
            entries.erase(entries.begin(), entries.begin() + Capacity / 2);
        entries.push_back(std::move(entry));
        ++total;
    }
    // The kept entries, oldest first; valid until the next Add.
    const std::vector<T>& Entries() const { return entries; }
    // Entries added since the list was made, including the dropped ones.
    int64_t Total() const { return total; }

private:
    std::vector<T> entries;
    int64_t total = 0;
};

} // namespace wr
