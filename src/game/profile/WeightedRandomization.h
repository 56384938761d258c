#pragma once

#include <cstdint>
#include <vector>

namespace wr {

// An entry of a weighted table.
class IWeighted {
  public:
    virtual ~IWeighted() = default;
    // Relative chance of the entry; 0 means never chosen while another entry has weight.
    virtual int32_t GetWeight() const = 0;
};

class WeightedRandomization {
  public:
    // One element of the list chosen by weight; null for an empty list.
    template <class T>
    static T* Choose(std::vector<T>& list);
    template <class T>
    static const T* Choose(const std::vector<T>& list);

    // Index chosen by weight among the given weights; -1 for an empty list.
    static int ChooseIndex(const std::vector<int32_t>& weights);
};

template <class T>
T* WeightedRandomization::Choose(std::vector<T>& list) {
    return const_cast<T*>(Choose(static_cast<const std::vector<T>&>(list)));
}

template <class T>
const T* WeightedRandomization::Choose(const std::vector<T>& list) {
    std::vector<int32_t> weights;
    weights.reserve(list.size());
    for (const T& item : list)
        weights.push_back(static_cast<const IWeighted&>(item).GetWeight());
    int index = ChooseIndex(weights);
    return index < 0 ? nullptr : &list[static_cast<size_t>(index)];
}

} // namespace wr
