/*
 * Checks what taking a reward does to the profile and which entry a chest draw may return.
 * ProfileManager is static state shared by the tests, so each test builds a ProfileWorld and then
 * calls Load before it touches the profile. Grants are judged by the stored version, read before
 * and after Take, and draws by the address of the table entry that comes back.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileFixture.h"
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
    // The expected totals include what a fresh profile starts with: 100 coins plus 120 give 220,
    // and 5 keys plus 3 give 8. The last type lies outside the named rewards and must neither save
    // nor announce.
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
             // The new car is only added; car 1 stays the current one.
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
        // This save puts a version in storage, so the difference below counts only what Take
        // stores.
        ProfileManager::Save(false);
        const int64_t before = ProfileWorld::StoredVersion();
        // Listening begins after the first save, so Seen holds only what Take announces.
        ProfileEvents events;
        c.Grant.Take();
        c.Check();
        EXPECT_EQ(ProfileWorld::StoredVersion() - before, c.Saves);
        EXPECT_EQ(events.Seen.size(), size_t(c.Saves));
    }
}

TEST(RewardTest, DoubleCoinsSavesEvenWhenAlreadyOwned) {
    ProfileWorld world;
    ProfileManager::Load();
    ProfileManager::ActivateDoubleCoinsBonus();
    const int64_t before = ProfileWorld::StoredVersion();
    Reward(RewardType::double_coins, 0, 0, "").Take();
    EXPECT_EQ(ProfileWorld::StoredVersion(), before + 1);
}

// Builds a table entry; max is exclusive, and round 0 leaves the rolled value as it is.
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
    // Car 1 is owned, so its details must drop out although they hold 5 of the 6 weight points.
    // That leaves the coins: a roll from 10 to 50, rounded down to a step of 5.
    content.ChestItems = {chestItem(RewardType::details, 5, 1, 1, 4),
                          chestItem(RewardType::coins, 1, 0, 10, 51, 5),
                          chestItem(RewardType::keys, 0, 0, 1, 2)};
    for (int i = 0; i < 200; ++i) {
        ChestItem* drawn = content.GetRandomChestReward();
        ASSERT_EQ(drawn, &content.ChestItems[1]); // the entry itself, rolled in place
        EXPECT_EQ(drawn->NumberValue % 5, 0);
        EXPECT_GE(drawn->NumberValue, 10);
        EXPECT_LE(drawn->NumberValue, 50);
    }

    // Details of a car not owned are drawn; once the car is owned, no longer.
    content.ChestItems = {chestItem(RewardType::details, 1, 2, 3, 4),
                          chestItem(RewardType::coins, 0, 0, 7, 7)};
    ChestItem* drawn = content.GetRandomChestReward();
    ASSERT_EQ(drawn, &content.ChestItems[0]);
    EXPECT_EQ(drawn->NumberValue, 3);
    // Owning car 2 removes the only entry with weight. The coins weigh 0 and do not step in, so
    // the draw gives null.
    ProfileManager::AddCar(2);
    drawn = content.GetRandomChestReward();
    EXPECT_EQ(drawn, nullptr);
}

TEST(RewardTest, ChestTableOfOwnedDetailsOnlyGivesNothing) {
    ProfileWorld world;
    ProfileManager::Load();
    ContentData content;
    content.ChestItems = {chestItem(RewardType::details, 3, 1, 1, 5),
                          chestItem(RewardType::coins, 0, 0, 1, 5)};
    EXPECT_EQ(content.GetRandomChestReward(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "chest table"));
    content.ChestItems.clear();
    EXPECT_EQ(content.GetRandomChestReward(), nullptr);
}

} // namespace
} // namespace wr
