// Stored profiles of every odd kind, each played through a run to its end: none aborts the game, the
// run's coins are credited, and each odd case is warned about once, at load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/data/DataJson.h"
#include "game/car/RunFixture.h"

namespace wr {
namespace {

// Shipped pickup template ids.
constexpr int Coin = 1, Magnet = 2, Nitro = 3, ScoreX2 = 4, CoinsX2 = 5, Shield = 6, Chest = 7;

// One row of the table: an edit of the stored profile and what the load and the run must make of
// it. The warnings are matched as parts of messages, so a row may give just the beginning of a
// long one.
struct StoredCase {
    const char* Name;
    // Changes the default profile's stored JSON into the case's.
    void (*Edit)(data::Json& profile);
    // Warnings the load must log, each exactly once, and how many warnings there are in all.
    std::vector<std::string> Warnings;
    // Coins and mission level the run starts from (after the load's clamps).
    int MoneyAtStart;
    // Follows the stored number of completed quest packs: 0 and -7 are raised to 1, while the
    // largest int is kept as it is.
    int BaseScoreFactor;
    // The stored chosen car after the run: as it was stored, or as the load repaired it.
    int32_t StoredChosenCar;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.Name;
}

constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();

// The edits start from the default profile, so a row that leaves coins, packs and cars alone
// expects 100 coins, factor 1 and car 1.
const StoredCase Cases[] = {
    {"no Upgrades member",
     [](data::Json& p) { p.erase("Upgrades"); },
     {"ProfileData Upgrades: absent or empty; every upgrade reads as level 0"},
     100,
     1,
     1},
    {"upgrade names missing",
     [](data::Json& p) {
         p["Upgrades"].erase("magnet");
         p["Upgrades"].erase("score_multiplayer");
     },
     {"ProfileData Upgrades.magnet: absent; reads as level 0",
      "ProfileData Upgrades.score_multiplayer: absent; reads as level 0"},
     100,
     1,
     1},
    {"no maps at all",
     [](data::Json& p) {
         // Three maps are removed but one warning is expected: missing details and single-use
         // items are accepted silently. The test compares the total as well, so a warning about
         // either would fail this row.
         p.erase("Upgrades");
         p.erase("DetailsNumber");
         p.erase("SingleUseProducts");
     },
     {"ProfileData Upgrades: absent or empty"},
     100,
     1,
     1},
    {"unknown names",
     [](data::Json& p) {
         p["Upgrades"]["turbo"] = {{"Level", 3}};
         p["SingleUseProducts"]["rocket"] = 4;
     },
     {"ProfileData Upgrades.turbo: no such upgrade",
      "ProfileData SingleUseProducts.rocket: no such single-use"},
     100,
     1,
     1},
    {"level -1",
     [](data::Json& p) {
         // Each upgrade name gets its own warning, so this list and the one for level 50 have to
         // follow UpgradeNames when it changes.
         for (const char* name : UpgradeNames)
             p["Upgrades"][name]["Level"] = -1;
     },
     {"ProfileData Upgrades.magnet.Level: -1 is below 0", "ProfileData Upgrades.nitro.Level: -1",
      "ProfileData Upgrades.shield.Level: -1", "ProfileData Upgrades.score_multiplayer.Level: -1",
      "ProfileData Upgrades.coins_multiplayer.Level: -1", "ProfileData Upgrades.keys.Level: -1"},
     100,
     1,
     1},
    {"level 50",
     [](data::Json& p) {
         for (const char* name : UpgradeNames)
             p["Upgrades"][name]["Level"] = 50;
     },
     {"ProfileData Upgrades.magnet.Level: 50 is beyond its table", "ProfileData Upgrades.nitro.Level: 50",
      "ProfileData Upgrades.shield.Level: 50", "ProfileData Upgrades.score_multiplayer.Level: 50",
      "ProfileData Upgrades.coins_multiplayer.Level: 50", "ProfileData Upgrades.keys.Level: 50"},
     100,
     1,
     1},
    {"unknown chosen car",
     [](data::Json& p) {
         // The unknown car is owned as well as chosen, so the stored id stays 99 although car 1
         // drives. Compare the last row, where a car that is not owned is replaced by 1 in the
         // stored profile too.
         p["ChosenCarId"] = 99;
         p["PurchasedCars"] = {99};
     },
     {"ProfileData ChosenCarId: car 99 is not in the car catalogue; the start car 1 drives",
      "ProfileData PurchasedCars[0]: car 99 is not in the car catalogue"},
     100,
     1,
     99},
    {"unknown purchased car",
     [](data::Json& p) {
         // The warning names the position in the array, so 42 in second place is reported as
         // PurchasedCars[1].
         p["PurchasedCars"] = {1, 42};
     },
     {"ProfileData PurchasedCars[1]: car 42 is not in the car catalogue"},
     100,
     1,
     1},
    {"negative money",
     [](data::Json& p) { p["SoftMoneyNumber"] = -500; },
     {"ProfileData SoftMoneyNumber: -500 is below 0; set to 0"},
     0,
     1,
     1},
    {"no completed pack",
     [](data::Json& p) { p["CompletedPacksOfQuests"] = 0; },
     {"ProfileData CompletedPacksOfQuests: 0 is below 1; set to 1"},
     100,
     1,
     1},
    {"completed packs -7",
     [](data::Json& p) { p["CompletedPacksOfQuests"] = -7; },
     {"ProfileData CompletedPacksOfQuests: -7 is below 1; set to 1"},
     100,
     1,
     1},
    {"the largest mission level",
     [](data::Json& p) { p["CompletedPacksOfQuests"] = Int32Max; },
     {},
     100,
     Int32Max,
     1},
    {"coins at their limit", [](data::Json& p) { p["SoftMoneyNumber"] = Int32Max; }, {}, Int32Max, 1, 1},
    {"only the layout version",
     [](data::Json& p) {
         // Replaces the whole object, so the other members are absent: the car reads as 0, nothing
         // is owned and the packs read as 0. The coins start at 0 without a warning, since 0 is
         // not below the limit.
         p = {{"CreatedVersion", ProfileData::CurrentVersion}};
     },
     {"ProfileData ChosenCarId: car 0 is not owned (PurchasedCars is empty); set to the start car 1, added "
      "to PurchasedCars",
      "ProfileData Upgrades: absent or empty", "ProfileData CompletedPacksOfQuests: 0 is below 1"},
     0,
     1,
     1},
    {"chosen car not owned",
     [](data::Json& p) { p["ChosenCarId"] = 4; },
     {"ProfileData ChosenCarId: car 4 is not owned; set to the start car 1"},
     100,
     1,
     1},
};

// Counts the warnings that contain the text anywhere, which is what lets the rows shorten their
// messages.
size_t warningsWith(const std::string& text) {
    size_t count = 0;
    for (const LogEntry& entry : Log::Entries())
        if (entry.Level == LogLevel::Warning && entry.Message.find(text) != std::string::npos)
            ++count;
    return count;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test.
// Warnings of other systems are left out of the total.
size_t profileWarnings() {
    size_t count = 0;
    for (const LogEntry& entry : Log::Entries())
        if (entry.Level == LogLevel::Warning && entry.Message.rfind("ProfileData ", 0) == 0)
            ++count;
    return count;
}

class StoredProfileRunTest : public test::RunFixture, public ::testing::WithParamInterface<StoredCase> {
protected:
    // The order matters: the edited JSON must be in the settings before the base set-up loads it,
    // and the log must be cleared before that load so that it holds the load's own warnings.
    void SetUp() override {
        // Starting from the serialized default gives every edit a complete, valid layout to
        // change.
        data::Json stored = data::Json::parse(ProfileData::CreateDefault(1).ToJson());
        GetParam().Edit(stored);
        Settings::SetString(ProfileManager::SettingsKey, stored.dump());
        Log::Clear();
        RunFixture::SetUp(); // loads the profile
        BuildPools();
        BuildHud();
        BuildFinish();
    }
    // Puts the pickup one unit ahead of the collector and triggers it by hand, so the pickups take
    // effect in the order of the calls and need no physics step.
    void Collect(int id) {
        collector->Trigger(Take(PlaceBonus(id, CollectorAt() + glm::vec3(0.0f, 0.0f, 1.0f))));
    }
    // An obstacle piece hit by the car.
    void Crash() { car->OnTriggerEnter(ObstaclePiece()); }
};

TEST_P(StoredProfileRunTest, PlaysARunToItsEndAndCreditsItsCoins) {
    const StoredCase& c = GetParam();
    const size_t warnings = profileWarnings();
    // The total and the single matches work together: the loop finds a missing or repeated
    // warning, the total finds one that the row does not list.
    EXPECT_EQ(warnings, c.Warnings.size());
    for (const std::string& warning : c.Warnings)
        EXPECT_EQ(warningsWith(warning), 1u) << warning;
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), c.MoneyAtStart);

    StartRun();
    EXPECT_EQ(counter->BaseScoreFactor, c.BaseScoreFactor);
    // The first coin is taken before any power-up and the last two after the coin doubler, so
    // coins are collected in both states.
    for (int id : {Coin, Magnet, Nitro, ScoreX2, CoinsX2, Shield, Chest, Coin, Coin})
        Collect(id);
    Run(0.5);
    // Every power-up runs for the start car's time at least: none is cut to nothing.
    EXPECT_TRUE(collector->IsMagnet());
    EXPECT_TRUE(collector->IsCoinsBonus());
    EXPECT_TRUE(counter->IsScoreBonus());
    EXPECT_TRUE(car->IsShield());
    Run(3.0);
    const int coins = collector->CoinsCollected();
    EXPECT_GT(coins, 0);
    EXPECT_GT(counter->Score(), 0);
    // With a factor this large the score cannot grow in steps; it has to stop at the int limit
    // instead of overflowing into a negative number.
    if (c.BaseScoreFactor == Int32Max) {
        EXPECT_EQ(counter->Score(), Int32Max) << "the score stops at its limit";
    }

    // The end of the run: protection gone, an obstacle, the offer runs out, the finish screen credits
    // the coins.
    TubeCarControllerAccess::nitroTimer(*car) = -5;
    // The pickups above left both timers running, and either one would turn the crash into a
    // knocked-away piece. Nitro also protects for two seconds after it ends, which is why its
    // timer is set well below zero and not just to zero.
    TubeCarControllerAccess::shieldTimer(*car) = 0;
    Crash();
    Run(SaveMeUI::SkipSeconds + 0.05);
    ASSERT_EQ(GameManager::GameState(), GameState::Finish);
    // Added in 64 bits, because the row with coins at their limit would overflow an int here; its
    // expected balance stays at Int32Max.
    const int64_t expected = std::min<int64_t>(int64_t(c.MoneyAtStart) + coins, Int32Max);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), expected);
    // Parses the settings again instead of asking the manager, which proves that the result was
    // written and not just held in memory.
    const auto stored = ProfileData::FromJson(Settings::GetString(ProfileManager::SettingsKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->SoftMoneyNumber, expected) << "the coins are saved";
    EXPECT_EQ(stored->ChosenCarId, c.StoredChosenCar) << "the stored car id is kept, or repaired";
    EXPECT_TRUE(ProfileManager::IsCarPurchased(ProfileManager::GetCurrentCarId()))
        << "the car driven is owned";
    EXPECT_EQ(stored->HighScore, counter->Score());

    // The warnings came at load only: the run's reads added none.
    EXPECT_EQ(profileWarnings(), warnings);
}

INSTANTIATE_TEST_SUITE_P(StoredProfiles, StoredProfileRunTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<StoredCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "level -1" becomes "level__1". Names must still differ
                             // after the replacement.
                             std::string name;
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
} // namespace wr
