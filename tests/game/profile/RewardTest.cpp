/*
 * Checks what granting a reward does to the stored profile and what a chest draw returns from the
 * content table. The reward tests build a fresh ProfileWorld, load a profile, call Take, then
 * compare the profile's getters and the rise of the stored version. The chest tests fill
 * ChestItems by hand and call GetRandomChestReward, whose result depends on the weights and also
 * on which cars the loaded profile owns. The profile is reached through static calls, so each test
 * creates its world and loads before it reads or grants anything.
 */
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "engine/Random.h"
#include "game/profile/ContentData.h"
#include "game/profile/Reward.h"

namespace wr {
namespace {

using test::ProfileEvents;
using test::ProfileWorld;

TEST(RewardTest, TakeGrantsThroughOneSavedAnnouncedOperation) {
    struct Case {
        Reward Grant;
        std::function<void()> Check;
        int Saves; // stored version rise, one announcement each
    };
    // The expected totals include what the loaded profile starts with: 100 soft coins plus 120
    // reads 220, and 5 keys plus 3 reads 8.
    const Case cases[] = {
        {Reward(RewardType::coins, 120, 0, ""),
         [] { EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 220); }, 1},
        {Reward(RewardType::keys, 3, 0, ""), [] { EXPECT_EQ(ProfileManager::GetKeysNumber(), 8); }, 1},
        {Reward(RewardType::chests, 2, 0, ""), [] { EXPECT_EQ(ProfileManager::GetChestsNumber(), 2); }, 1},
        {Reward(RewardType::details, 4, 3, ""), [] { EXPECT_EQ(ProfileManager::GetDetails(3), 4); }, 1},
        {Reward(RewardType::single_use, 2, 0, "start_nitro"),
         [] { EXPECT_EQ(ProfileManager::GetSingleUse("start_nitro"), 2); }, 1},
        {Reward(RewardType::car, 0, 3, ""),
         [] {
             // A granted car is added to the owned ones without being chosen: car 1 stays the
             // current one.
             EXPECT_TRUE(ProfileManager::IsCarPurchased(3));
             EXPECT_EQ(ProfileManager::GetCurrentCarId(), 1);
         },
         1},
        // An owned car changes nothing beyond the save.
        {Reward(RewardType::car, 0, 1, ""),
         [] { EXPECT_EQ(ProfileManager::Data()->PurchasedCars, std::vector<int32_t>{1}); }, 1},
        {Reward(RewardType::double_coins, 0, 0, ""),
         [] { EXPECT_TRUE(ProfileManager::GetDoubleCoinsBonus()); }, 1},
        {Reward(RewardType::noads, 0, 0, ""), [] { EXPECT_TRUE(ProfileManager::IsAdsDisabled()); }, 1},
        {Reward(RewardType(42), 100, 1, "shield"), [] {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.Grant.Type));
        ProfileWorld world;
        ProfileManager::Load();
        // Saves once before the baseline is read, so the rise measured below belongs to Take
        // alone.
        ProfileManager::Save(false);
        const int64_t before = ProfileWorld::StoredVersion();
        ProfileEvents events;
        c.Grant.Take();
        c.Check();
        // The unknown type 42 expects 0 here and below: its amount, id and name are filled in, yet
        // nothing may be stored or announced.
        EXPECT_EQ(ProfileWorld::StoredVersion() - before, c.Saves);
        EXPECT_EQ(events.Seen.size(), size_t(c.Saves));
    }
}

TEST(RewardTest, DoubleCoinsSavesEvenWhenAlreadyOwned) {
    ProfileWorld world;
    ProfileManager::Load();
    ProfileManager::ActivateDoubleCoinsBonus();
    const int64_t before = ProfileWorld::StoredVersion();
    // The flag is already set, so this grant changes no value, and the stored version must still
    // rise by exactly one.
    Reward(RewardType::double_coins, 0, 0, "").Take();
    EXPECT_EQ(ProfileWorld::StoredVersion(), before + 1);
}

// Builds one table entry. The maximum is exclusive, so 3 and 4 can only roll 3, and a round of 0
// leaves the amount unrounded.
ChestItem chestItem(RewardType type, int weight, int id, int min, int max, int round = 0) {
    ChestItem item;
    item.Type = type;
    item.IdValue = id;
    item.Weight = weight;
    item.ValueMin = min;
    item.ValueMax = max;
    item.Round = round;
    return item;
}

TEST(RewardTest, ChestDrawsSkipDetailsOfOwnedCars) {
    ProfileWorld world;
    ProfileManager::Load(); // owns car 1
    ContentData content;
    // The details entry holds 5 of the 6 units of weight but belongs to owned car 1, so it must
    // drop out and leave coins as the sole candidate. Were it still in the draw, 200 rounds would
    // almost surely hit it.
    content.ChestItems = {chestItem(RewardType::details, 5, 1, 1, 4),
                          chestItem(RewardType::coins, 1, 0, 10, 51, 5),
                          chestItem(RewardType::keys, 0, 0, 1, 2)};
    for (int i = 0; i < 200; ++i) {
        const std::optional<ChestItem> drawn = content.GetRandomChestReward();
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->Type, RewardType::coins);
        EXPECT_EQ(drawn->NumberValue % 5, 0);
        EXPECT_GE(drawn->NumberValue, 10);
        EXPECT_LE(drawn->NumberValue, 50);
    }

    // Details of a car not owned are drawn; once the car is owned, no longer.
    content.ChestItems = {chestItem(RewardType::details, 1, 2, 3, 4),
                          chestItem(RewardType::coins, 0, 0, 7, 7)};
    std::optional<ChestItem> drawn = content.GetRandomChestReward();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->Type, RewardType::details);
    EXPECT_EQ(drawn->NumberValue, 3);
    // Takes the last entry with weight out of the draw. The coins entry weighs 0 and is not used
    // as a fallback.
    ProfileManager::AddCar(2);
    drawn = content.GetRandomChestReward();
    EXPECT_FALSE(drawn);
}

// A draw hands out a copy: the table keeps its entries as loaded, and an earlier draw keeps its amount
// while the next one is made.
TEST(RewardTest, ChestDrawsLeaveTheTableAsItWas) {
    ProfileWorld world;
    ProfileManager::Load();
    ContentData content;
    content.ChestItems = {chestItem(RewardType::coins, 1, 0, 10, 1000),
                          chestItem(RewardType::keys, 1, 0, 1, 50)};
    const auto table = [&] { return nlohmann::ordered_json(content.ChestItems).dump(); };
    const std::string before = table();
    const std::optional<ChestItem> first = content.GetRandomChestReward();
    const std::optional<ChestItem> second = content.GetRandomChestReward();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(table(), before) << "every NumberValue of the table is still 0";
    for (const ChestItem& item : content.ChestItems)
        EXPECT_EQ(item.NumberValue, 0);
    EXPECT_GE(first->NumberValue, 1);
    EXPECT_GE(second->NumberValue, 1);

    // Two draws of the same entry in a row keep their own amounts.
    content.ChestItems = {chestItem(RewardType::coins, 1, 0, 10, 1000)};
    std::vector<int32_t> amounts;
    Random::Seed(3);
    for (int i = 0; i < 20; ++i)
        amounts.push_back(content.GetRandomChestReward()->NumberValue);
    std::vector<int32_t> rolled;
    // Restarts the generator from the same seed and rolls the entry directly. The lists match only
    // if picking the entry takes no number from this generator.
    Random::Seed(3);
    for (int i = 0; i < 20; ++i)
        rolled.push_back(content.ChestItems[0].RollReward().NumberValue);
    EXPECT_EQ(amounts, rolled) << "each draw rolls once, from the engine's generator";
    // Twenty equal amounts would let the comparison above pass without showing anything.
    EXPECT_NE(std::set<int32_t>(amounts.begin(), amounts.end()).size(), 1u);
    EXPECT_EQ(content.ChestItems[0].NumberValue, 0);
}

TEST(RewardTest, ChestTableOfOwnedDetailsOnlyGivesNothing) {
    ProfileWorld world;
    ProfileManager::Load();
    ContentData content;
    content.ChestItems = {chestItem(RewardType::details, 3, 1, 1, 5),
                          chestItem(RewardType::coins, 0, 0, 1, 5)};
    // All the weight, 3, sits on details of owned car 1, so the draw comes back empty and logs an
    // error.
    EXPECT_FALSE(content.GetRandomChestReward());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "chest table"));
    content.ChestItems.clear();
    EXPECT_FALSE(content.GetRandomChestReward());
}

} // namespace
} // namespace wr
