#pragma once

#include <cstdint>

namespace wr {

// Seedable uniform random numbers shared by the whole game. Reseeded when an engine world starts
// (World options carry the seed; 0 draws one from the clock).
class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform float in [min, max], both included.
    static float Range(float min, float max);
    // Uniform integer in [min, max): the upper bound is excluded; returns min when max <= min.
    static int Range(int min, int max);
    // Uniform float in [0, 1].
    static float Value();
};

} // namespace wr
