/*
 * Checks the weighted choice and the rolling of chest amounts by repeating draws and comparing the
 * results with what the weights and ranges allow. ChooseIndex works on bare weights and takes a
 * seed, so its counts can be repeated, while Choose works on a list of entries. RollReward draws
 * from the engine's generator, which is seeded once before its cases.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "game/profile/ChestItem.h"
#include "game/profile/WeightedRandomization.h"

namespace wr {
namespace {

// How often each index wins over draws seeded 1..draws, as a stand-in for calls made at different times.
std::vector<int> countWins(const std::vector<int32_t>& weights, int draws) {
    std::vector<int> wins(weights.size(), 0);
    // The weights must not be empty here, since ChooseIndex would return -1, which is no valid
    // index.
    for (int seed = 1; seed <= draws; ++seed)
        ++wins[size_t(WeightedRandomization::ChooseIndex(weights, uint64_t(seed)))];
    return wins;
}

TEST(WeightedRandomizationTest, WinsInProportionToWeight) {
    const std::vector<int> wins = countWins({1, 3}, 20000);
    EXPECT_NEAR(wins[1] / 20000.0, 0.75, 0.02);

    // The weights add up to 100, so each one is its expected share in percent.
    const std::vector<int> three = countWins({5, 0, 15, 80}, 20000);
    EXPECT_NEAR(three[0] / 20000.0, 0.05, 0.01);
    EXPECT_NEAR(three[2] / 20000.0, 0.15, 0.015);
    EXPECT_NEAR(three[3] / 20000.0, 0.80, 0.015);
}

TEST(WeightedRandomizationTest, WeightZeroNeverWinsWhileAnotherHasWeight) {
    for (const std::vector<int32_t>& weights :
         std::vector<std::vector<int32_t>>{{0, 5}, {5, 0}, {0, 0, 1, 0}, {3, 0, 2}, {0, 1}, {1, 0, 0, 0}}) {
        const std::vector<int> wins = countWins(weights, 3000);
        for (size_t i = 0; i < weights.size(); ++i) {
            if (weights[i] == 0)
                EXPECT_EQ(wins[i], 0) << "index " << i;
            else
                EXPECT_GT(wins[i], 0) << "index " << i;
        }
    }
}

TEST(WeightedRandomizationTest, EmptyAndWeightlessLists) {
    EXPECT_EQ(WeightedRandomization::ChooseIndex({}), -1);
    EXPECT_EQ(WeightedRandomization::ChooseIndex({}, 3), -1);
    // No entry takes the draw: the first one is returned.
    EXPECT_EQ(countWins({0, 0, 0}, 200)[0], 200);

    std::vector<ChestItem> none;
    EXPECT_EQ(WeightedRandomization::Choose(none), nullptr);
}

TEST(WeightedRandomizationTest, ChooseReturnsTheListEntryItself) {
    std::vector<ChestItem> table(3);
    table[0].Weight = 0;
    table[1].Weight = 4;
    table[2].Weight = 0;
    ChestItem* chosen = WeightedRandomization::Choose(table);
    // Compares addresses: the result points into the table, so it is valid only as long as the
    // vector does not reallocate.
    ASSERT_EQ(chosen, &table[1]);
}

TEST(ChestItemTest, RollsWithinTheRangeAndRoundsDown) {
    struct Case {
        int min, max, round;
        std::set<int> expected; // every value that may come out, each of which must show up
    };
    // Rounding goes down to a multiple of the step and may fall below the minimum: 7 with step 5
    // gives 5. Rolls from 10 to 49 with step 10 never reach 50, and equal bounds give the minimum.
    const Case cases[] = {
        {10, 51, 5, {10, 15, 20, 25, 30, 35, 40, 45, 50}},
        {10, 50, 10, {10, 20, 30, 40}},
        {7, 7, 0, {7}},
        {7, 7, 5, {5}},
        {1, 4, 0, {1, 2, 3}},
        // A negative amount rounds toward zero.
        {-7, -6, 5, {-5}},
    };
    Random::Seed(11);
    for (const Case& c : cases) {
        ChestItem item;
        item.ValueMin = c.min;
        item.ValueMax = c.max;
        item.Round = c.round;
        std::set<int> seen;
        // In the first case 50 comes only from a roll of exactly 50, one in 41, so many rolls are
        // needed to see every value.
        for (int i = 0; i < 500; ++i)
            seen.insert(item.RollReward().NumberValue);
        EXPECT_EQ(item.NumberValue, 0) << "the entry itself is not rolled";
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max << " step " << c.round;
    }
}

} // namespace
} // namespace wr
