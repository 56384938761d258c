#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/profile/IWeighted.h"

namespace wr {

// Choice by weight. Every call seeds a fresh generator from the millisecond tick count, so calls made
// within the same millisecond draw the same number.
class WeightedRandomization {
public:
    // One element of the list chosen by weight; null for an empty list. When no element takes the draw
    // (every weight 0) the first element is returned.
    // The pointer is into the list and valid while the list is unchanged.
    template <class T>
    static T* Choose(std::vector<T>& list);
    template <class T>
    static const T* Choose(const std::vector<T>& list);

    // Index chosen by weight among the given weights; -1 for an empty list.
    static int ChooseIndex(const std::vector<int32_t>& weights);
    // The same with the generator seeded from `seed` instead of the tick count.
    static int ChooseIndex(const std::vector<int32_t>& weights, uint64_t seed);
    // The engine's millisecond tick count (Time::TickCount): the seed of ChooseIndex.
    static uint64_t TickCount();

private:
    // Both Choose overloads: List is a vector or a const vector, and the pointer is as const as it.
    template <class List>
    static auto* choose(List& list);
};

template <class List>
auto* WeightedRandomization::choose(List& list) {
    std::vector<int32_t> weights;
    weights.reserve(list.size());
    for (const auto& item : list)
        weights.push_back(static_cast<const IWeighted&>(item).GetWeight());
    const int index = ChooseIndex(weights);
    return index < 0 ? nullptr : &list[static_cast<size_t>(index)];
}

template <class T>
T* WeightedRandomization::Choose(std::vector<T>& list) {
    return choose(list);
}

template <class T>
const T* WeightedRandomization::Choose(const std::vector<T>& list) {
    return choose(list);
}

} // namespace wr
