// The configuration assets that ship in resources/Data: they load without errors and hold the content
// the game needs.
#include <cctype>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/CarsData.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"

namespace wr {
namespace {

// Loads the shipped resources afresh for each test and requires afterwards that no error was
// logged, so a test can fail on a logged error even when its own expectations hold. The tests read
// the loaded content through the static Instance pointers.
class ShippedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override { assets.StartAt(WALLRIDE_RESOURCE_DIR); }
    void TearDown() override { EXPECT_EQ(Log::Count(LogLevel::Error), 0u); }
    test::AssetWorld assets;
};

TEST_F(ShippedAssetsTest, CarsDifferInDurationsAndPrices) {
    const CarsData& cars = *CarsData::Instance;
    ASSERT_GE(cars.Cars.size(), 6u);
    std::set<int> ids;
    // Holds a car's five durations as one tuple, so two cars count as alike only when all five
    // match.
    std::set<std::tuple<float, float, float, float, float>> durations;
    std::set<MoneyType> moneyTypes;
    for (const CarData& car : cars.Cars) {
        EXPECT_TRUE(ids.insert(car.id).second) << "duplicate car id " << car.id;
        const CarUpgrade& u = car.upgrades;
        durations.insert({u.magnetSeconds, u.shieldSeconds, u.nitroSeconds, u.scoreMultiplayerSeconds,
                          u.coinsMultiplayerSeconds});
        // A single zero duration makes the product 0 and fails the check for that car.
        EXPECT_GT(u.magnetSeconds * u.shieldSeconds * u.nitroSeconds * u.scoreMultiplayerSeconds *
                      u.coinsMultiplayerSeconds,
                  0)
            << "car " << car.id;
        moneyTypes.insert(car.price.Type);
        // With a details price, SubValue is the id of the car whose details are paid, so it must
        // be in the catalogue.
        if (car.price.Type == MoneyType::Details) {
            EXPECT_NE(cars.GetCarByID(car.price.SubValue), nullptr)
                << "details of car " << car.price.SubValue;
        }
        EXPECT_FALSE(car.carName.empty());
    }
    EXPECT_EQ(durations.size(), cars.Cars.size()) << "every car has its own base durations";
    // An exact match: a car sold for another kind of money fails here, and so does losing the last
    // car of a listed kind.
    EXPECT_EQ(moneyTypes, (std::set<MoneyType>{MoneyType::Soft, MoneyType::Details, MoneyType::Keys}));
    // Compared as sets, so CarsOrder may use whatever order it likes but must name each catalogue
    // id and no unknown one.
    EXPECT_EQ(std::set<int>(cars.CarsOrder.begin(), cars.CarsOrder.end()), ids)
        << "the carousel shows every car";
    EXPECT_NE(cars.GetCarByID(GameData::Instance->StartCarId), nullptr);
}

TEST_F(ShippedAssetsTest, UpgradeTablesSingleUsePricesAndChestPacks) {
    const GameData& game = *GameData::Instance;
    const ContentData& content = *ContentData::Instance;
    for (const char* name : {"magnet", "nitro", "shield", "score_multiplayer", "coins_multiplayer", "keys"}) {
        const UpgradeInfo& info = content.GetUpgradeInfo(name);
        ASSERT_GE(info.LevelsInfo.size(), 5u) << name;
        // Entry 0 is level 0, so a table has at most one entry more than the top level.
        EXPECT_LE(info.LevelsInfo.size(), size_t(game.MaxUpgradeLevel) + 1) << name;
        // Starts at 1 because each level is compared with the one before it. Equal values pass, a
        // drop does not.
        for (size_t k = 1; k < info.LevelsInfo.size(); ++k) {
            EXPECT_GT(info.LevelsInfo[k].Count, 0) << name << " level " << k;
            EXPECT_GE(info.LevelsInfo[k].Value, info.LevelsInfo[k - 1].Value) << name << " level " << k;
        }
    }
    for (const char* name : {"start_nitro", "score_multiplayer", "shield", "random"}) {
        EXPECT_GT(game.GetSingleUseProduct(name).Prices.Count, 0) << name;
        EXPECT_NO_THROW(game.GetSingleUseIcon(name));
    }
    // Icon names are not the upgrade names: score2x and coins2x here, score_multiplayer and
    // coins_multiplayer above.
    for (const char* name : {"magnet", "nitro", "score2x", "coins2x", "shield", "chest"})
        EXPECT_NO_THROW(game.GetBonusIcon(name));
    ASSERT_FALSE(game.ChestsPacks.empty());
    for (const ShopItem& pack : game.ChestsPacks) {
        // Compares addresses, not contents: with a repeated id the lookup would return the same
        // entry for both packs and fail for one of them.
        EXPECT_EQ(&game.GetChestsPackProduct(pack.id), &pack) << "pack ids are unique";
        EXPECT_GT(pack.price.Count, 0);
        EXPECT_FALSE(pack.rewards.empty());
    }
}

TEST_F(ShippedAssetsTest, TemplatesOfEveryBonusKind) {
    const GameData& game = *GameData::Instance;
    ASSERT_NE(game.GetBonusByID(1), nullptr);
    EXPECT_EQ(game.GetBonusByID(1)->bonusType, BonusType::Coin) << "layouts count id 1 as coins";
    std::set<BonusType> types;
    for (const BonusTemplate& bonus : game.Bonuses) {
        EXPECT_EQ(game.GetBonusByID(bonus.id), &bonus) << "bonus ids are unique";
        types.insert(bonus.bonusType);
    }
    // Counts distinct kinds, not templates: bonuses may share a kind, but eight different ones
    // must turn up.
    EXPECT_EQ(types.size(), 8u);
    std::set<int> obstacleIds;
    for (const ObstacleTemplate& obstacle : game.Obstacles) {
        EXPECT_TRUE(obstacleIds.insert(obstacle.id).second);
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // path begins with the folder name.
        EXPECT_EQ(obstacle.TemplatePath.rfind("Obstacles/", 0), 0u);
    }
}

TEST_F(ShippedAssetsTest, MissionPacksAndChestTable) {
    const ContentData& content = *ContentData::Instance;
    ASSERT_GE(content.QuestsLevels.size(), 20u);
    std::set<QuestType> kinds;
    const std::set<std::string> powerUps{"", "magnet", "nitro", "score2x", "coins2x", "shield"};
    for (size_t i = 0; i < content.QuestsLevels.size(); ++i) {
        const QuestsLevel& pack = content.QuestsLevels[i];
        // Ties the number to the position: index 0 holds level 1, index 19 holds level 20.
        EXPECT_EQ(pack.level, int(i) + 1) << "packs are numbered from 1 without gaps";
        ASSERT_EQ(pack.quests.size(), 3u) << "pack " << pack.level;
        for (const QuestData& quest : pack.quests) {
            kinds.insert(quest.type);
            EXPECT_GT(quest.targetNumber, 0);
            EXPECT_EQ(quest.idValue, 0);
            EXPECT_EQ(quest.counter, 0);
            EXPECT_TRUE(powerUps.count(quest.under)) << quest.under;
            EXPECT_NE(quest.GetIcon(), nullptr) << "pack " << pack.level << " " << ToString(quest.type);
            // The cast is needed because std::isupper is undefined for negative values, which
            // bytes outside ASCII have where char is signed.
            for (char c : quest.stringValue)
                EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << "the shop reports lower case";
        }
    }
    EXPECT_GE(kinds.size(), 15u);

    ASSERT_FALSE(content.ChestItems.empty());
    int total = 0;
    for (const ChestItem& item : content.ChestItems) {
        EXPECT_GE(item.Weight, 0);
        // Strictly less, since the maximum is exclusive: 5 and 6 would give just 5.
        EXPECT_LT(item.ValueMin, item.ValueMax) << ToString(item.Type);
        EXPECT_GT(item.ValueMin, 0) << ToString(item.Type);
        if (item.Type == RewardType::details) {
            EXPECT_NE(CarsData::Instance->GetCarByID(item.IdValue), nullptr);
        }
        total += item.Weight;
    }
    // Single entries may weigh 0, but a table with no weight at all would hand out nothing.
    EXPECT_GT(total, 0);
}

} // namespace
} // namespace wr
