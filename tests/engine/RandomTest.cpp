/*
 * Checks the seeded random source by drawing thousands of values per range and testing bounds,
 * spread and repeatability. Random keeps one generator shared by its static calls, so a test that
 * depends on the sequence calls Random::Seed first, while UniformBelow takes its engine as an
 * argument and is tested with local ones. Ranges at the ends of int and of uint64_t are included
 * because that is where width arithmetic overflows.
 */
#include <climits>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Random.h"

namespace wr {
namespace {

// Mixes the three kinds of draw, 60 values in all, so the comparison covers generator state
// carried from one kind to the next. Widening float and int to double is exact, so equal vectors
// mean equal draws.
std::vector<double> draws(uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> values;
    for (int i = 0; i < 20; ++i) {
        values.push_back(Random::Range(-5.0f, 5.0f));
        values.push_back(Random::Range(0, 1000));
        values.push_back(Random::Value());
    }
    return values;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_EQ(draws(0), draws(0));
    EXPECT_NE(draws(42), draws(43));
}

TEST(RandomTest, IntegerRangeExcludesTheUpperBound) {
    Random::Seed(7);
    struct Case {
        int min, max;
    };
    // The bounds are half open: 10..11 can give just 10, and INT_MAX - 2..INT_MAX just two values.
    for (Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}, Case{INT_MAX - 2, INT_MAX}}) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int value = Random::Range(c.min, c.max);
            ASSERT_GE(value, c.min) << c.min << ".." << c.max;
            ASSERT_LT(value, c.max) << c.min << ".." << c.max;
            seen.insert(value);
        }
        // The bounds were asserted above, so a full count means no value was missed.
        EXPECT_EQ(seen.size(), size_t(c.max - c.min)) << "every value of " << c.min << ".." << c.max;
    }
    // The width here is 2^32 - 1, which does not fit an int; computing max - min in int would
    // overflow.
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
    }
}

// Reversed bounds count as empty too: 5..2 gives 5.
TEST(RandomTest, EmptyIntegerRangeReturnsTheLowerBound) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(INT_MIN, INT_MIN), INT_MIN);
}

TEST(RandomTest, FloatRangeStaysWithinBothBounds) {
    Random::Seed(11);
    struct Case {
        float min, max;
    };
    for (Case c : {Case{0.0f, 1.0f}, Case{-3.5f, -1.25f}, Case{100.0f, 100.5f}, Case{2.0f, 2.0f}}) {
        // Each starts at the opposite end, so the first draw replaces both. For 2..2 the width is
        // 0 and both margins below must be exactly 0.
        float lowest = c.max, highest = c.min;
        for (int i = 0; i < 5000; ++i) {
            const float value = Random::Range(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LE(value, c.max);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // The draws spread over the range rather than sitting at one point.
        const float width = c.max - c.min;
        EXPECT_LE(lowest - c.min, width * 0.01f);
        EXPECT_LE(c.max - highest, width * 0.01f);
    }
    for (int i = 0; i < 1000; ++i) {
        const float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

// The engine's own bounded draw: within the bound, and (with GCC's library, that of the desktop build) the
// very draws of the uniform distribution the game used before, so desktop runs replay as they did. Large
// bounds reject often, which the comparison covers too.
TEST(RandomTest, UniformBelowStaysInItsBoundAndDrawsAsGccsDistribution) {
    // Bound 1 leaves 0 as the single result. For 2^63 + 1 nearly half of the 64-bit engine outputs
    // have to be rejected to stay uniform.
    const uint64_t bounds[] = {1,         2, 3, 7, 1000, (uint64_t(1) << 32) + 15, (uint64_t(1) << 63) + 1,
                               UINT64_MAX};
    for (uint64_t bound : bounds) {
        std::mt19937_64 engine(99);
        // Same seed as the engine under test: one extra or missing engine call would put the two
        // out of step for the draws that follow.
        std::mt19937_64 reference(99);
        for (int i = 0; i < 2000; ++i) {
            const uint64_t draw = UniformBelow(engine, bound);
            ASSERT_LT(draw, bound);
#if defined(__GLIBCXX__)
            // The standard distribution includes its upper bound, hence bound - 1.
            ASSERT_EQ(draw, std::uniform_int_distribution<uint64_t>(0, bound - 1)(reference))
                << "bound " << bound << ", draw " << i;
#endif
        }
    }
    // No number lies below 0, so this bound has a defined result of its own.
    std::mt19937_64 engine(5);
    EXPECT_EQ(UniformBelow(engine, 0), 0u);
}

} // namespace
} // namespace wr
