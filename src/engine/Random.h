#pragma once

#include <cstdint>
#include <random>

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

// Uniform integer in [0, bound) from the generator, 0 when bound is 0. The draw is this code's own, never
// a standard library distribution: those differ between library implementations (the desktop and the web
// build use two), and a run must replay the same on every build.
uint64_t UniformBelow(std::mt19937_64& generator, uint64_t bound);

} // namespace wr
