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
    const uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    return int(int64_t(min) + int64_t(UniformBelow(generator(), span)));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

uint64_t UniformBelow(std::mt19937_64& generator, uint64_t bound) {
    if (bound == 0)
        return 0;
    // Multiply and keep the high word (Lemire, "Fast Random Integer Generation in an Interval", 2019);
    // products whose low word falls below 2^64 mod bound would favour some values and are drawn again.
    // The draws are the ones GCC's library makes for a uniform integer distribution over a 64-bit
    // generator, so the desktop game's runs stayed as they were when the game used that distribution.
    unsigned __int128 product = (unsigned __int128)generator() * bound;
    uint64_t low = uint64_t(product);
    if (low < bound) {
        const uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            product = (unsigned __int128)generator() * bound;
            low = uint64_t(product);
        }
    }
    return uint64_t(product >> 64);
}

} // namespace wr
