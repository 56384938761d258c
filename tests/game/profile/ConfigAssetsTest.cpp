/*
 * Checks how the three configuration assets are read from JSON and how their lookups, random draws
 * and car spawning behave. A test writes data files under a temporary root, starts a world over it
 * with AssetWorld, and reaches the data through the Instance of GameData, CarsData or ContentData.
 * An asset is loaded on access after the start, so files must be written before that, and load
 * errors appear in the log, which Start has just cleared. Data that cannot be read leaves an empty
 * object with defaults, whereas a failed lookup gives null or throws ConfigError, depending on the
 * method.
 */
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/profile/AssetWorld.h"
#include "game/profile/CarsData.h"
#include "game/profile/ConfigError.h"
#include "game/profile/ContentData.h"
#include "game/profile/GameData.h"

namespace wr {
namespace {

// Covers the forms the reader must accept: enumerations by name or by number (Type 3 is Keys,
// bonusType 7 is Random), a price without SubValue, and an unknown member at the end that is
// ignored. The repeated "shield", bonus id 2 and pack id 3 are deliberate, since the lookup tests
// need a second entry that must not win.
constexpr const char* gameDataJson = R"({
    "StartCarId": 4,
    "MaxUpgradeLevel": 5,
    "SingleUseProducts": [
        {"Name": "shield", "Prices": {"Count": 250, "Type": "Soft", "SubValue": 0}},
        {"Name": "random", "Prices": {"Count": 2, "Type": 3}},
        {"Name": "shield", "Prices": {"Count": 999, "Type": "Soft"}}
    ],
    "Obstacles": [{"id": 1, "templatePath": "Obstacles/half_ring"}, {"id": 5, "templatePath": "Obstacles/saw_arm"}],
    "Bonuses": [
        {"id": 1, "bonusType": "Coin", "templatePath": "Bonuses/coin"},
        {"id": 2, "bonusType": "Magnet", "templatePath": "Bonuses/magnet"},
        {"id": 8, "bonusType": 7, "templatePath": "Bonuses/random"},
        {"id": 6, "bonusType": "Shield", "templatePath": "Bonuses/shield"},
        {"id": 2, "bonusType": "Chest", "templatePath": "Bonuses/second_two"}
    ],
    "CoinIcon": "Icons/coin", "KeyIcon": "Icons/key", "DetailIcon": "Icons/detail",
    "SingleUseIcons": ["Icons/SingleUse/shield", "Icons/SingleUse/random"],
    "BonusIcons": ["Icons/Bonuses/magnet", "chest"],
    "ActiveCheckbox": "Icons/on", "UnactiveCheckbox": "Icons/off",
    "ChestsPacks": [
        {"id": 3, "price": {"Count": 20, "Type": "Keys"},
         "rewards": [{"Type": "chests", "NumberValue": 12}, {"Type": 3, "NumberValue": 5, "IdValue": 0, "NameValue": ""}]},
        {"id": 3, "price": {"Count": 1, "Type": "Soft"}, "rewards": []}
    ],
    "SomethingNew": {"ignored": true}
})";

// The order names car 2 twice and also 9 and 7, which have no entry under Cars; the carousel test
// depends on both. Cars 2 and 3 have no upgrades record, and the last entry repeats id 2 to show
// which one a lookup takes.
constexpr const char* carsDataJson = R"({
    "CarsOrder": [2, 1, 3, 2, 9, 7],
    "Cars": [
        {"id": 1, "carName": "car_name_1",
         "upgrades": {"magnetSeconds": 5, "shieldSeconds": 4.5, "nitroSeconds": 3, "scoreMultiplayerSeconds": 6,
                      "coinsMultiplayerSeconds": 7.25},
         "price": {"Count": 0, "Type": "Soft", "SubValue": 0}},
        {"id": 2, "carName": "car_name_2", "price": {"Count": 30, "Type": "Details", "SubValue": 2}},
        {"id": 3, "carName": "car_name_3", "price": {"Count": 25, "Type": "Keys"}},
        {"id": 2, "carName": "duplicate"}
    ]
})";

// The icons for types 0 and "CollectCoins" are the same quest type, and level 1 and "magnet" also
// occur twice, for the first-match checks. The chest items are one entry tied to car 3, one coins
// entry and one with weight 0 that must not be drawn, so with car 3 owned only the coins remain.
constexpr const char* contentDataJson = R"({
    "QuestsIcons": [{"icon": "Icons/Quests/coins", "type": "CollectCoins"}, {"icon": "Icons/Quests/die", "type": 16},
                    {"icon": "Icons/Quests/coins_again", "type": 0}],
    "QuestsLevels": [
        {"level": 1, "quests": [{"type": "PlayGames", "targetNumber": 3}]},
        {"level": 2, "quests": [{"type": "CollectBonuses", "targetNumber": 2, "stringValue": "magnet",
                                  "under": "nitro", "singleGame": true, "counter": 1, "idValue": 0}]},
        {"level": 1, "quests": []}
    ],
    "ChestItems": [
        {"Type": "details", "NumberValue": 0, "IdValue": 3, "NameValue": "", "Weight": 50, "ValueMin": 3,
         "ValueMax": 9, "Round": 0},
        {"Type": "coins", "Weight": 10, "ValueMin": 10, "ValueMax": 51, "Round": 5},
        {"Type": "single_use", "NameValue": "shield", "Weight": 0, "ValueMin": 1, "ValueMax": 3}
    ],
    "UpgradesInfo": [
        {"Name": "magnet", "LevelsInfo": [{"Value": 0}, {"Count": 100, "Type": "Soft", "SubValue": 0, "Value": 1.5},
                                          {"Count": 3, "Type": "Keys", "Value": 3}]},
        {"Name": "magnet", "LevelsInfo": []}
    ]
})";

// Starts each test over the three documents above. A test that needs other data overwrites a file
// and calls Start again, which replaces the world. When assets is destroyed, the world goes first
// and then the previous resource root returns.
class ConfigAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        assets.Write("Data/GameData.json", gameDataJson);
        assets.Write("Data/CarsData.json", carsDataJson);
        assets.Write("Data/ContentData.json", contentDataJson);
        assets.Start();
    }
    test::AssetWorld assets;
};

TEST_F(ConfigAssetsTest, ReadsEveryFieldOfGameData) {
    const GameData& game = *GameData::Instance;
    EXPECT_EQ(game.StartCarId, 4);
    EXPECT_EQ(game.MaxUpgradeLevel, 5);
    // The sizes are asserted before the elements are indexed, because a short list would otherwise
    // be read past its end.
    ASSERT_EQ(game.SingleUseProducts.size(), 3u);
    EXPECT_EQ(game.SingleUseProducts[1].Name, "random");
    EXPECT_EQ(game.SingleUseProducts[1].Prices.Count, 2);
    EXPECT_EQ(game.SingleUseProducts[1].Prices.Type, MoneyType::Keys);
    ASSERT_EQ(game.Obstacles.size(), 2u);
    EXPECT_EQ(game.Obstacles[1].id, 5);
    EXPECT_EQ(game.Obstacles[1].TemplatePath, "Obstacles/saw_arm");
    ASSERT_EQ(game.Bonuses.size(), 5u);
    EXPECT_EQ(game.Bonuses[2].id, 8);
    EXPECT_EQ(game.Bonuses[2].bonusType, BonusType::Random);
    EXPECT_EQ(game.Bonuses[3].bonusType, BonusType::Shield);
    EXPECT_EQ(game.Bonuses[3].TemplatePath, "Bonuses/shield");
    EXPECT_EQ(game.CoinIcon, "Icons/coin");
    EXPECT_EQ(game.KeyIcon, "Icons/key");
    EXPECT_EQ(game.DetailIcon, "Icons/detail");
    EXPECT_EQ(game.SingleUseIcons.size(), 2u);
    EXPECT_EQ(game.BonusIcons.size(), 2u);
    EXPECT_EQ(game.ActiveCheckbox, "Icons/on");
    EXPECT_EQ(game.UnactiveCheckbox, "Icons/off");
    ASSERT_EQ(game.ChestsPacks.size(), 2u);
    const ShopItem& pack = game.ChestsPacks[0];
    EXPECT_EQ(pack.id, 3);
    EXPECT_EQ(pack.price.Count, 20);
    EXPECT_EQ(pack.price.Type, MoneyType::Keys);
    ASSERT_EQ(pack.rewards.size(), 2u);
    EXPECT_EQ(pack.rewards[0].Type, RewardType::chests);
    EXPECT_EQ(pack.rewards[0].NumberValue, 12);
    EXPECT_EQ(pack.rewards[1].Type, RewardType::keys);
    EXPECT_EQ(pack.rewards[1].NumberValue, 5);
    // Start clears the log after making the world, so this covers the loading caused by the
    // accesses above, including the unknown member, which must not be reported as an error.
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(ConfigAssetsTest, ReadsEveryFieldOfCarsAndContent) {
    const CarsData& cars = *CarsData::Instance;
    // The list is kept as written, with its duplicate and the ids that have no car; the lookups
    // deal with those later.
    EXPECT_EQ(cars.CarsOrder, (std::vector<int32_t>{2, 1, 3, 2, 9, 7}));
    ASSERT_EQ(cars.Cars.size(), 4u);
    const CarData& first = cars.Cars[0];
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.carName, "car_name_1");
    EXPECT_FLOAT_EQ(first.GetUpgrades().magnetSeconds, 5);
    EXPECT_FLOAT_EQ(first.GetUpgrades().shieldSeconds, 4.5f);
    EXPECT_FLOAT_EQ(first.GetUpgrades().nitroSeconds, 3);
    EXPECT_FLOAT_EQ(first.GetUpgrades().scoreMultiplayerSeconds, 6);
    EXPECT_FLOAT_EQ(first.GetUpgrades().coinsMultiplayerSeconds, 7.25f);
    EXPECT_EQ(cars.Cars[1].GetPrice().Type, MoneyType::Details);
    EXPECT_EQ(cars.Cars[1].GetPrice().SubValue, 2);
    EXPECT_FLOAT_EQ(cars.Cars[1].GetUpgrades().magnetSeconds, 0) << "an absent record keeps its defaults";

    const ContentData& content = *ContentData::Instance;
    ASSERT_EQ(content.QuestsIcons.size(), 3u);
    // Written as the number 16 in the file.
    EXPECT_EQ(content.QuestsIcons[1].type, QuestType::Death);
    EXPECT_EQ(content.QuestsIcons[1].icon, "Icons/Quests/die");
    ASSERT_EQ(content.QuestsLevels.size(), 3u);
    const QuestData& quest = content.QuestsLevels[1].quests.at(0);
    EXPECT_EQ(content.QuestsLevels[1].level, 2);
    EXPECT_EQ(quest.type, QuestType::CollectBonuses);
    EXPECT_EQ(quest.targetNumber, 2);
    EXPECT_EQ(quest.stringValue, "magnet");
    EXPECT_EQ(quest.under, "nitro");
    EXPECT_TRUE(quest.singleGame);
    EXPECT_EQ(quest.counter, 1);
    ASSERT_EQ(content.ChestItems.size(), 3u);
    const ChestItem& details = content.ChestItems[0];
    EXPECT_EQ(details.Type, RewardType::details);
    EXPECT_EQ(details.IdValue, 3);
    EXPECT_EQ(details.GetWeight(), 50);
    EXPECT_EQ(details.ValueMin, 3);
    EXPECT_EQ(details.ValueMax, 9);
    EXPECT_EQ(content.ChestItems[1].Round, 5);
    EXPECT_EQ(content.ChestItems[2].NameValue, "shield");
    const UpgradeLevelInfo& level = content.UpgradesInfo[0].LevelsInfo.at(2);
    EXPECT_EQ(level.Count, 3);
    EXPECT_EQ(level.Type, MoneyType::Keys);
    EXPECT_FLOAT_EQ(level.Value, 3);
}

// The entries that share an id or a type differ in content, so the checks show which one was
// taken: bonus 2 is the magnet and not "Bonuses/second_two", and level 1 is the entry with one
// quest and not the later empty one. An unknown key gives null here instead of an exception.
TEST_F(ConfigAssetsTest, LookupsByIdTakeTheFirstMatchOrGiveNone) {
    const GameData& game = *GameData::Instance;
    ASSERT_NE(game.GetBonusByID(2), nullptr);
    EXPECT_EQ(game.GetBonusByID(2)->TemplatePath, "Bonuses/magnet");
    EXPECT_EQ(game.GetBonusByID(42), nullptr);

    ASSERT_NE(game.GetCarByID(2), nullptr);
    EXPECT_EQ(game.GetCarByID(2)->carName, "car_name_2");
    EXPECT_EQ(game.GetCarByID(7), nullptr);
    // The path is built from the id alone; car 12 is not in the catalogue and still gets one.
    EXPECT_EQ(game.GetCarIconById(12), "CarsIcons/car_12");

    const ContentData& content = *ContentData::Instance;
    ASSERT_NE(content.GetQuestsForLevel(1), nullptr);
    EXPECT_EQ(content.GetQuestsForLevel(1)->quests.size(), 1u);
    EXPECT_EQ(content.GetQuestsForLevel(3), nullptr);
    ASSERT_NE(content.GetQuestIcon(QuestType::CollectCoins), nullptr);
    EXPECT_EQ(*content.GetQuestIcon(QuestType::CollectCoins), "Icons/Quests/coins");
    EXPECT_EQ(content.GetQuestIcon(QuestType::HighScore), nullptr);
}

// Next steps forward from the first occurrence of the car and previous steps back from the last,
// both wrapping at the ends. For car 2, index 0 leads on to index 1, car 1, and index 3 leads back
// to index 2, car 3. A neighbour without a catalogue entry gives null; it is not skipped in favour
// of the one after it.
TEST_F(ConfigAssetsTest, NextAndPreviousCarWrapAroundTheCarouselOrder) {
    // CarsOrder is 2, 1, 3, 2, 9, 7: car 2 twice; 9 and 7 have no catalogue entry.
    const GameData& game = *GameData::Instance;
    // Maps a missing car to 0, which works as a marker because no car in the data has that id.
    auto idOf = [](const CarData* car) { return car ? car->id : 0; };
    struct Case {
        int from;
        int next; // 0: none
        int prev;
    };
    for (const Case& c : std::vector<Case>{
             {1, 3, 2},
             {2, 1, 3}, // next from the first occurrence of 2, previous from the last
             {3, 2, 1},
             {9, 0, 2}, // the neighbour 7 has no car
             {7, 2, 0}, // the last wraps to the first; the previous, 9, has no car
             {5, 0, 0}, // not in the order
         }) {
        EXPECT_EQ(idOf(game.GetNextCar(c.from)), c.next) << "next of " << c.from;
        EXPECT_EQ(idOf(game.GetPrevCar(c.from)), c.prev) << "previous of " << c.from;
    }

    assets.Write("Data/CarsData.json", R"({"CarsOrder": [3], "Cars": [{"id": 3}]})");
    // The new start brings the changed file into use, so the checks ask Instance again instead of
    // using game from before. With a single entry the wrap leads back to the same car in both
    // directions.
    assets.Start();
    EXPECT_EQ(idOf(GameData::Instance->GetNextCar(3)), 3);
    EXPECT_EQ(idOf(GameData::Instance->GetPrevCar(3)), 3);
}

// Unlike the lookups by id above, these throw ConfigError when nothing matches, including the pack
// lookup, which takes an id. The message is compared in full, so it must name the key that was
// asked for.
TEST_F(ConfigAssetsTest, NameLookupsFailWithTheirMessage) {
    const GameData& game = *GameData::Instance;
    const ContentData& content = *ContentData::Instance;
    EXPECT_EQ(game.GetSingleUseProduct("shield").Prices.Count, 250) << "the first match wins";
    EXPECT_EQ(game.GetChestsPackProduct(3).price.Count, 20);
    EXPECT_EQ(game.GetSingleUseIcon("random"), "Icons/SingleUse/random");
    // An icon is found by the last part of its path: "chest" has no folder and matches as a whole,
    // while "Icons", which is only a folder of another entry, is refused below.
    EXPECT_EQ(game.GetBonusIcon("chest"), "chest");
    EXPECT_EQ(content.GetUpgradeInfo("magnet").LevelsInfo.size(), 3u);
    EXPECT_EQ(content.GetUpgradePrice("magnet", 1).Count, 100);

    struct Case {
        std::function<void()> lookup;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {[&] { game.GetSingleUseProduct("Shield"); },
              "There is no price for that single use product Name=Shield"},
             {[&] { game.GetChestsPackProduct(-4); }, "There is no price for that chests pack id=-4"},
             {[&] { game.GetSingleUseIcon("start_nitro"); },
              "There is no single use icon with name=start_nitro"},
             {[&] { game.GetBonusIcon("Icons"); }, "There is no bonus icon with name=Icons"},
             {[&] { content.GetUpgradeInfo("nitro"); }, "There is no price for that upgrade Name=nitro"},
             {[&] { content.GetUpgradePrice("keys", 0); }, "There is no price for that upgrade Name=keys"},
         }) {
        try {
            c.lookup();
            // Reached only when the lookup returned normally; it records the failure and the loop
            // goes on to the next case.
            ADD_FAILURE() << "no error for: " << c.message;
        } catch (const ConfigError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The magnet table has three entries, so the valid levels are 0 to 2, and both 3 and -1 must
    // throw before the table is indexed.
    EXPECT_THROW(content.GetUpgradePrice("magnet", 3), ConfigError) << "a level equal to the table length";
    EXPECT_THROW(content.GetUpgradePrice("magnet", -1), ConfigError);
}

// Of the five bonuses, the coin and the Random slot are excluded, which leaves three. Paths are
// collected instead of ids, because the magnet and the chest share id 2. The 300 draws make it
// very unlikely that one of the three is missed.
TEST_F(ConfigAssetsTest, RandomBonusIsNeverACoinOrARandomSlot) {
    std::set<std::string> seen;
    for (int i = 0; i < 300; ++i) {
        const BonusTemplate* bonus = GameData::Instance->GetRandomBonus();
        ASSERT_NE(bonus, nullptr);
        ASSERT_NE(bonus->bonusType, BonusType::Coin);
        ASSERT_NE(bonus->bonusType, BonusType::Random);
        seen.insert(bonus->TemplatePath);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Bonuses/magnet", "Bonuses/shield", "Bonuses/second_two"}));
}

TEST(ConfigAssetsMisconfigured, RandomBonusWithoutEligibleBonusIsNone) {
    test::AssetWorld assets;
    // The second entry gives no bonusType and so keeps the default, which cannot be drawn either.
    assets.Write("Data/GameData.json", R"({"Bonuses": [{"id": 8, "bonusType": "Random"}, {"id": 1}]})");
    assets.Start();
    EXPECT_EQ(GameData::Instance->GetRandomBonus(), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no random bonus can be drawn"));
}

TEST_F(ConfigAssetsTest, ChestDrawSkipsDetailsOfOwnedCars) {
    const ContentData& content = *ContentData::Instance;
    // A snapshot of the table as text, compared at the end. A draw returns a copy with NumberValue
    // filled in, and writing that into the shared entry would show up as a difference.
    const std::string table = nlohmann::ordered_json(content.ChestItems).dump();
    int details = 0;
    for (int i = 0; i < 50; ++i) {
        // The predicate tells the draw which cars are owned. With car 3 owned the details entry
        // drops out, and the weight 0 entry is never eligible, so the result must be coins each
        // time.
        const std::optional<ChestItem> item =
            content.GetRandomChestReward([](int carId) { return carId == 3; });
        ASSERT_TRUE(item);
        ASSERT_EQ(item->Type, RewardType::coins) << "details of the owned car 3 or the weight-0 entry";
        EXPECT_EQ(item->Weight, content.ChestItems[1].Weight) << "a copy of the coins entry";
        // The coins entry has ValueMin 10, ValueMax 51 and Round 5. Since 51 is not a multiple of
        // 5, the rewards are 10, 15 and so on up to 50.
        EXPECT_GE(item->NumberValue, 10);
        EXPECT_LE(item->NumberValue, 50);
        EXPECT_EQ(item->NumberValue % 5, 0);
    }
    // Each draw seeds from the millisecond tick count: draws within one millisecond repeat each other,
    // draws a few milliseconds apart do not.
    for (int i = 0; i < 20; ++i) {
        // Moves the clock on by 2 ms, so that the next draw gets a different seed. Without this
        // step the twenty draws could all be the same one.
        World::Current().Frame(0.002);
        details += content.GetRandomChestReward([](int) { return false; })->Type == RewardType::details;
    }
    EXPECT_GT(details, 0) << "details of a car the player does not own are drawn";
    EXPECT_EQ(nlohmann::ordered_json(content.ChestItems).dump(), table) << "the draws changed no entry";
}

// Each entry is out for its own reason, the details because car 3 is owned and the coins because
// of weight 0. The draw must then end with an empty optional and an error instead of searching on.
// The second part does the same with a table that has no entries.
TEST(ConfigAssetsMisconfigured, ChestTableOfOwnedDetailsOnlyEndsWithNone) {
    test::AssetWorld assets;
    assets.Write("Data/ContentData.json", R"({"ChestItems": [
        {"Type": "details", "IdValue": 3, "Weight": 5, "ValueMin": 1, "ValueMax": 2},
        {"Type": "coins", "Weight": 0, "ValueMin": 1, "ValueMax": 2}]})");
    assets.Start();
    EXPECT_FALSE(ContentData::Instance->GetRandomChestReward([](int carId) { return carId == 3; }));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no chest reward is drawn"));

    assets.Write("Data/ContentData.json", R"({"ChestItems": []})");
    assets.Start();
    EXPECT_FALSE(ContentData::Instance->GetRandomChestReward([](int) { return false; }));
}

TEST(ConfigAssetsMisconfigured, MissingOrBrokenAssetStandsInEmptyAndIsLoadedAgain) {
    test::AssetWorld assets;
    // Two failures at once: GameData is not written at all, and the price count in CarsData is
    // text where a number is expected.
    assets.Write("Data/CarsData.json", R"({"Cars": [{"id": 1, "price": {"Count": "many"}}]})");
    assets.Start();

    EXPECT_EQ(GameData::Instance->StartCarId, 1) << "an empty GameData keeps its defaults";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Data/GameData"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Data/GameData is unavailable"));
    EXPECT_EQ(GameData::Instance->GetBonusByID(1), nullptr);

    // One member that does not fit discards the whole asset, so car 1 is missing too, although its
    // id could be read.
    EXPECT_TRUE(CarsData::Instance->Cars.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Cars[0].price.Count"))
        << "the error names the member that does not fit";

    // The next access loads again and finds the asset written meanwhile.
    assets.Write("Data/GameData.json", R"({"StartCarId": 3})");
    EXPECT_EQ(GameData::Instance->StartCarId, 3);
}

// Replaces the good file of the fixture with one whose only bonus has an unknown type. The list
// ends up empty instead of holding a bonus with a default type, and the error gives the position
// and the name that was refused.
TEST_F(ConfigAssetsTest, UnknownEnumerationNameIsAnError) {
    assets.Write("Data/GameData.json", R"({"Bonuses": [{"id": 1, "bonusType": "Diamond"}]})");
    assets.Start();
    EXPECT_TRUE(GameData::Instance->Bonuses.empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Bonuses[0].bonusType: \"Diamond\" is no BonusType"));
}

// Spawn finds the template by the path "Cars/car_" plus the id, so each case below only registers
// or leaves out a template and changes car.id. Position and rotation are local to the container:
// with the container at z = 50 and a local z of 3, the world z is 53.
TEST_F(ConfigAssetsTest, CarIsCreatedFromItsTemplateUnderTheContainer) {
    Resources::RegisterTemplate("Cars/car_9001",
                                []() -> GameObject& { return GameObject::Create("test car"); });
    CarData car;
    car.id = 9001;
    GameObject& container = GameObject::Create("garage");
    container.GetTransform().SetLocalPosition({0, 0, 50});
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

    GameObject* made = TubeCarController::Spawn(car, {1, 2, 3}, turn, &container.GetTransform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTransform().Parent(), &container.GetTransform());
    EXPECT_EQ(made->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_NEAR(made->GetTransform().Position().z, 53, 1e-4);
    // The dot product of two unit quaternions is 1 when they are equal, which compares the
    // rotations with one tolerance instead of four.
    EXPECT_NEAR(glm::dot(made->GetTransform().LocalRotation(), turn), 1, 1e-5);

    // A car template with a controller gets its catalogue record.
    Resources::RegisterTemplate("Cars/car_9003", []() -> GameObject& {
        GameObject& root = GameObject::Create("controlled car");
        root.AddComponent<TubeCarController>();
        return root;
    });
    car.id = 9003;
    GameObject* controlled = TubeCarController::Spawn(car, {}, glm::quat(1, 0, 0, 0), nullptr);
    ASSERT_NE(controlled, nullptr);
    // Compares addresses, not contents: the controller refers to the record passed in, so that
    // record has to outlive its use by the car.
    EXPECT_EQ(controlled->GetComponent<TubeCarController>()->GetCarData(), &car);

    // No template is registered for this id, so Spawn must return null and leave an error in the
    // log.
    car.id = 9002;
    EXPECT_EQ(TubeCarController::Spawn(car, {}, glm::quat(1, 0, 0, 0), nullptr), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Resource not found: Cars/car_9002"));
}

} // namespace
} // namespace wr
