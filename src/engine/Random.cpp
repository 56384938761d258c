#include "engine/Random.h"

#include <algorithm>
#include <random>

namespace wr {

namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

// Uniform in [0, 1] with both ends reachable: 53 random bits over 2^53 - 1.
double unitInclusive() {
    constexpr double scale = 1.0 / double((uint64_t(1) << 53) - 1);
    return double(generator()() >> 11) * scale;
}

} // namespace

void Random::Seed(uint64_t seed) {
    generator().seed(seed);
}

float Random::Range(float min, float max) {
    const double value = double(min) + (double(max) - double(min)) * unitInclusive();
    // Rounding to float must not step outside the range.
    return std::clamp(float(value), std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    std::uniform_int_distribution<int64_t> distribution(min, int64_t(max) - 1);
    return int(distribution(generator()));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

} // namespace wr
