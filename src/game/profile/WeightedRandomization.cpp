#include "game/profile/WeightedRandomization.h"

#include "engine/Random.h"
#include "engine/World.h"

#include <random>

namespace wr {

uint64_t WeightedRandomization::TickCount() {
    return Time::TickCount();
}

int WeightedRandomization::ChooseIndex(const std::vector<int32_t>& weights) {
    return ChooseIndex(weights, TickCount());
}

int WeightedRandomization::ChooseIndex(const std::vector<int32_t>& weights, uint64_t seed) {
    if (weights.empty())
        return -1;

    // Sums in 64 bits: a table of large weights must not overflow.
    int64_t total = 0;
    for (int32_t weight : weights)
        total += weight;

    std::mt19937_64 generator(seed);
    int64_t r = 0;
    if (total > 0)
        r = int64_t(UniformBelow(generator, uint64_t(total)));

    // The entry whose range [s, s + weight - 1] reaches r takes the draw.
    int64_t s = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (s + weights[i] - 1 >= r)
            return int(i);
        s += weights[i];
    }
    return 0;
}

} // namespace wr
