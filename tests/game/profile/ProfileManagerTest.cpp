/*
 * Runs the static operations of ProfileManager and checks the profile in memory, the stored text
 * and its version, the events fired and the mission reports added. One table holds the operations:
 * runCase builds a fresh world, loads a default profile, stores it, runs the row's Setup, notes
 * the state, runs Act and compares. The tests after the table look at what listeners see during an
 * event, at upgrade values and prices, at affordability and at calls made before the first load.
 * The profile is reached through static calls, so a ProfileWorld must exist first, and Load must
 * come before profile() is used.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileFixture.h"

namespace wr {
namespace {

using test::ProfileEvents;
using test::ProfileWorld;

// Data() is null until the first Load, so calling this earlier would dereference null; the test of
// operations before the load uses Data() itself.
const ProfileData& profile() {
    return *ProfileManager::Data();
}

// Turns the reports from index `from` on into texts such as "UseKeys 5", with the string value
// added when there is one, as in "UseSingleUseItems 1 shield". Plain strings let a row list its
// expected reports as literals and make a mismatch readable. When `from` equals the number of
// reports the list is empty.
std::vector<std::string> reportTexts(size_t from = 0) {
    std::vector<std::string> texts;
    const auto& reports = QuestsManager::Reports();
    for (size_t i = from; i < reports.size(); ++i) {
        std::string text = std::string(ToString(reports[i].Type)) + " " + std::to_string(reports[i].Count);
        if (!reports[i].StringValue.empty())
            text += " " + reports[i].StringValue;
        texts.push_back(text);
    }
    return texts;
}

// `subValue` matters for MoneyType::Details, where it is the id of the car whose details pay. The
// coin and key prices here leave it at 0.
Price price(int count, MoneyType type, int subValue = 0) {
    return Price{count, type, subValue};
}

// One operation on a freshly loaded default profile (100 coins, 5 keys, car 1), and what it must do.
struct OperationCase {
    const char* Name;
    std::function<void()> Setup; // before the observation starts
    // Act may hold expectations of its own, which is how a row checks what the operation returns.
    std::function<void()> Act;
    bool Stored;      // the stored profile changed
    int VersionDelta; // the stored version's rise
    // Events and reports that Act alone causes, in order; whatever Setup caused is left out.
    std::vector<std::string> Events;
    std::vector<std::string> Reports;
    // Checks the profile in memory; `before` is its JSON text before Act.
    std::function<void(const std::string& before)> Check;
};

// For rows where the operation is refused or has no effect. The profile in memory must serialise
// to the same text as before Act, so a change to any serialised member shows up.
const auto unchanged = [](const std::string& before) { EXPECT_EQ(profile().ToJson(), before); };
const auto nothing = [] {};

// Runs one row in a world of its own, so that coins or cars gained in one row do not reach the
// next. The values Act is measured against are taken between Setup and Act; taken earlier, they
// would charge Setup's saves, events and reports to Act.
void runCase(const OperationCase& c) {
    SCOPED_TRACE(c.Name);
    ProfileWorld world;
    // The mission tracking hears what the operations count towards missions.
    GameObject::Create("Services").AddComponent<QuestsManager>();
    ProfileManager::Load();
    // Save(false) writes the profile without raising its version. If nothing were stored at this
    // point, StoredVersion() would give -1 and the version rise of a row's first save would be
    // counted from there.
    ProfileManager::Save(false); // a stored copy to compare with
    c.Setup();
    const std::string storedBefore = ProfileWorld::Stored();
    const int64_t versionBefore = ProfileWorld::StoredVersion();
    const std::string before = profile().ToJson();
    // The list already holds whatever Setup reported, so Act's reports are those from this index
    // on.
    const size_t reportsBefore = QuestsManager::Reports().size();
    // Subscribed after Setup, because the saves made there fire update events as well.
    ProfileEvents events;

    c.Act();

    // Compares texts, so a save shows up when it changes anything, a version rise included.
    // SetCurrentCar shows that the two columns are separate: its text changes while the version
    // stays the same.
    EXPECT_EQ(ProfileWorld::Stored() != storedBefore, c.Stored);
    EXPECT_EQ(ProfileWorld::StoredVersion() - versionBefore, c.VersionDelta);
    if (c.Stored) {
        EXPECT_EQ(ProfileWorld::Stored(), profile().ToJson()); // what is stored is the whole of it
    }
    EXPECT_EQ(events.Seen, c.Events);
    EXPECT_EQ(reportTexts(reportsBefore), c.Reports);
    c.Check(before);
}

// The columns after Act are: stored text changed, version rise, events, reports, check. Some
// combinations are easy to break: SetCurrentCar stores without a version rise or an event,
// UpgradeDetail raises the version without an event, a repeated ActivateDoubleCoinsBonus still
// saves and announces, and SpendSingleUse, TriggerQuest and ResetSingleGameQuests store nothing
// themselves.
TEST(ProfileManagerTest, EachOperationSavesAnnouncesAndReportsAsItShould) {
    using V = std::vector<std::string>;
    const V update{"update"};
    // Spending keys, coins or details fires both events in this order. SpendChest takes a chest
    // but fires only the update.
    const V paid{"update", "purchase"};
    const OperationCase cases[] = {
        {"AddMoney soft",
         nothing,
         [] { ProfileManager::AddMoney(120, MoneyType::Soft); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 220); }},
        {"AddMoney keys",
         nothing,
         [] { ProfileManager::AddMoney(50, MoneyType::Keys); },
         true,
         1,
         update,
         {},
         [](auto&) {
             // Adding with MoneyType::Keys credits no purse: coins stay at 100 and keys at 5, yet
             // the call saves, raises the version and announces. GetMoney(Keys) reads 0 although 5
             // keys are held, so keys go through AddKeys and GetKeysNumber.
             EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 100);
             EXPECT_EQ(ProfileManager::GetKeysNumber(), 5);
             EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Keys), 0);
         }},
        {"AddKeys",
         nothing,
         [] { ProfileManager::AddKeys(3); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetKeysNumber(), 8); }},
        {"AddChests negative",
         nothing,
         [] { ProfileManager::AddChests(-2); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetChestsNumber(), -2); }},
        {"AddDetails",
         nothing,
         [] { ProfileManager::AddDetails(4, 12); },
         true,
         1,
         update,
         {},
         [](auto&) {
             // Details are kept per car under a text key built from the id, so car 12 becomes
             // "car_12". Car 12 is not among the three configured cars, which does not stop its
             // details from being counted.
             EXPECT_EQ(ProfileManager::GetDetails(12), 4);
             EXPECT_EQ(profile().DetailsNumber.at("car_12"), 4);
         }},
        {"AddSingleUse new name",
         nothing,
         [] { ProfileManager::AddSingleUse("magic", 2); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetSingleUse("magic"), 2); }},
        {"AddCar",
         nothing,
         [] { ProfileManager::AddCar(3); },
         true,
         1,
         update,
         {},
         [](auto&) {
             // AddCar grants ownership and leaves the chosen car at 1, whereas PurchaseCar further
             // down also switches to the new car.
             EXPECT_EQ(profile().PurchasedCars, (std::vector<int32_t>{1, 3}));
             EXPECT_EQ(ProfileManager::GetCurrentCarId(), 1);
         }},
        {"AddCar owned",
         nothing,
         [] { ProfileManager::AddCar(1); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(profile().PurchasedCars, std::vector<int32_t>{1}); }},
        {"SetCurrentCar owned",
         [] { ProfileManager::AddCar(3); },
         [] { ProfileManager::SetCurrentCar(3); },
         true,
         0,
         {},
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetCurrentCarId(), 3); }},
        {"SetCurrentCar not owned",
         nothing,
         [] { ProfileManager::SetCurrentCar(2); },
         false,
         0,
         {},
         {},
         unchanged},
        {"SetHighScore higher",
         nothing,
         [] { ProfileManager::SetHighScore(50); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetHighScore(), 50); }},
        {"SetHighScore equal",
         [] { ProfileManager::SetHighScore(50); },
         [] { ProfileManager::SetHighScore(50); },
         false,
         0,
         {},
         {},
         unchanged},
        {"ActivateDoubleCoinsBonus twice",
         [] { ProfileManager::ActivateDoubleCoinsBonus(); },
         [] { ProfileManager::ActivateDoubleCoinsBonus(); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_TRUE(ProfileManager::GetDoubleCoinsBonus()); }},
        {"DisableAds",
         nothing,
         [] { ProfileManager::DisableAds(); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_TRUE(ProfileManager::IsAdsDisabled()); }},
        {"IncrementCompletedQuestsPack",
         nothing,
         [] { ProfileManager::IncrementCompletedQuestsPack(); },
         true,
         1,
         update,
         {},
         [](auto&) {
             // Both read 2 after a single increment, so a default profile starts at 1 and not at
             // 0.
             EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), 2);
             EXPECT_EQ(ProfileManager::GetBaseScoreFactor(), 2);
         }},
        {"SetActiveQuests",
         nothing,
         [] {
             // The pack is a local variable that is gone once Act returns, so the profile must not
             // hold on to the pointer it is given.
             QuestsLevel pack{4, {QuestData{QuestType::OpenChests, 2, 0, "", "", false, 0}}};
             ProfileManager::SetActiveQuests(&pack);
             pack.quests[0].counter = 1; // the profile holds its own copy
         },
         true,
         1,
         update,
         {},
         [](auto&) {
             // ASSERT leaves the lambda when there is no pack, so the lines after it do not
             // dereference null. The counter must still read 0, because the caller raised its own
             // copy to 1 only after the call.
             ASSERT_NE(ProfileManager::GetActiveQuests(), nullptr);
             EXPECT_EQ(ProfileManager::GetActiveQuests()->level, 4);
             EXPECT_EQ(ProfileManager::GetActiveQuests()->quests.at(0).counter, 0);
         }},
        {"SetActiveQuests none",
         nothing,
         [] { ProfileManager::SetActiveQuests(nullptr); },
         true,
         1,
         update,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetActiveQuests(), nullptr); }},
        {"UpgradeDetail",
         nothing,
         [] { ProfileManager::UpgradeDetail("nitro"); },
         true,
         1,
         {},
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetUpgradeInfo("nitro").Level, 1); }},
        {"UpgradeDetail at the cap",
         [] {
             // Seven upgrades take "nitro" from level 0 to 7, the MaxUpgradeLevel of the small
             // assets. Its table has entries up to level 8, so it is the cap and not the end of
             // the table that leaves the eighth call without effect or save.
             for (int level = 0; level < 7; ++level)
                 ProfileManager::UpgradeDetail("nitro");
         },
         [] { ProfileManager::UpgradeDetail("nitro"); },
         false,
         0,
         {},
         {},
         unchanged},
        {"SpendSingleUse last one",
         [] { ProfileManager::AddSingleUse("shield", 1); },
         [] { EXPECT_TRUE(ProfileManager::SpendSingleUse("shield")); },
         false,
         0,
         {},
         {"UseSingleUseItems 1 shield"},
         [](auto&) {
             // Spending takes the item from memory at once but does not save, so the stored text
             // still says 1. A game that ended here would find the item again at its next start.
             EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 0);
             // Stored at the next save of any other operation.
             EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->SingleUseProducts.at("shield"), 1);
         }},
        {"SpendSingleUse none held",
         nothing,
         [] { EXPECT_FALSE(ProfileManager::SpendSingleUse("random")); },
         false,
         0,
         {},
         {},
         unchanged},
        {"SpendSingleUse unknown name",
         nothing,
         [] { EXPECT_FALSE(ProfileManager::SpendSingleUse("turbo")); },
         false,
         0,
         {},
         {},
         unchanged},
        // Mission counters change in memory only: the next save of another operation stores them.
        {"TriggerQuest",
         [] {
             // The second member of a mission is its target and the last its counter, so these two
             // start at 0 of 3 and 1 of 2.
             QuestsLevel pack{2,
                              {QuestData{QuestType::Death, 3, 0, "", "", false, 0},
                               QuestData{QuestType::OpenChests, 2, 0, "", "", false, 1}}};
             ProfileManager::SetActiveQuests(&pack);
         },
         [] {
             // 0 + 2 = 2 falls short of 3, so the first call returns false. 1 + 5 = 6 is held at
             // the target of 2 and returns true. Index 2 lies past the two missions and gives
             // false.
             EXPECT_FALSE(ProfileManager::TriggerQuest(0, 2));
             EXPECT_TRUE(ProfileManager::TriggerQuest(1, 5)) << "clamped at the target, complete";
             EXPECT_FALSE(ProfileManager::TriggerQuest(2, 1)) << "no third mission";
         },
         false,
         0,
         {},
         {},
         [](auto&) {
             const QuestsLevel& pack = *ProfileManager::GetActiveQuests();
             EXPECT_EQ(pack.quests.at(0).counter, 2);
             EXPECT_EQ(pack.quests.at(1).counter, 2);
             const auto stored = ProfileData::FromJson(ProfileWorld::Stored());
             // The store still has the counters that SetActiveQuests saved, 0 and 1, while memory
             // has 2 and 2.
             EXPECT_EQ(stored->ActiveQuests->quests.at(0).counter, 0);
             EXPECT_EQ(stored->ActiveQuests->quests.at(1).counter, 1);
             // A save writes the whole profile, so an unrelated AddKeys carries the counters
             // along.
             ProfileManager::AddKeys(1);
             EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->ActiveQuests->quests.at(0).counter, 2);
         }},
        {"TriggerQuest without a pack",
         nothing,
         [] { EXPECT_FALSE(ProfileManager::TriggerQuest(0, 1)); },
         false,
         0,
         {},
         {},
         unchanged},
        {"ResetSingleGameQuests",
         [] {
             // One mission for each rule: single-run at 300 of 500, single-run and complete at 500
             // of 500, and an ordinary one at 4 of 5. Only the first goes back to 0.
             QuestsLevel pack{2,
                              {QuestData{QuestType::DriveMeters, 500, 0, "", "", true, 300},
                               QuestData{QuestType::DriveMeters, 500, 0, "", "", true, 500},
                               QuestData{QuestType::Death, 5, 0, "", "", false, 4}}};
             ProfileManager::SetActiveQuests(&pack);
         },
         [] { ProfileManager::ResetSingleGameQuests(); },
         false,
         0,
         {},
         {},
         [](auto&) {
             const QuestsLevel& pack = *ProfileManager::GetActiveQuests();
             EXPECT_EQ(pack.quests.at(0).counter, 0) << "an incomplete single-run mission";
             EXPECT_EQ(pack.quests.at(1).counter, 500) << "a complete one stays complete";
             EXPECT_EQ(pack.quests.at(2).counter, 4) << "not a single-run mission";
             // The reset happens in memory, so the store keeps 300 until another operation saves.
             EXPECT_EQ(ProfileData::FromJson(ProfileWorld::Stored())->ActiveQuests->quests.at(0).counter,
                       300);
         }},
        {"SpendKey all",
         nothing,
         [] { EXPECT_TRUE(ProfileManager::SpendKey(5)); },
         true,
         1,
         paid,
         {"UseKeys 5"},
         [](auto&) { EXPECT_EQ(ProfileManager::GetKeysNumber(), 0); }},
        {"SpendKey too many",
         nothing,
         [] { EXPECT_FALSE(ProfileManager::SpendKey(6)); },
         false,
         0,
         {},
         {},
         unchanged},
        {"SpendChest none held",
         nothing,
         [] { EXPECT_FALSE(ProfileManager::SpendChest()); },
         false,
         0,
         {},
         {},
         unchanged},
        {"SpendChest",
         [] { ProfileManager::AddChests(1); },
         [] { EXPECT_TRUE(ProfileManager::SpendChest()); },
         true,
         1,
         update,
         {"OpenChests 1"},
         [](auto&) { EXPECT_EQ(ProfileManager::GetChestsNumber(), 0); }},
        {"SpendMoney soft",
         nothing,
         [] { EXPECT_EQ(ProfileManager::SpendMoney(price(40, MoneyType::Soft)), MoneyStatus::Success); },
         true,
         1,
         paid,
         {"SpendCoins 40"},
         [](auto&) { EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 60); }},
        {"SpendMoney soft too much",
         nothing,
         [] {
             // One coin more than the 100 held. The price is refused as a whole, with no part of
             // it deducted.
             EXPECT_EQ(ProfileManager::SpendMoney(price(101, MoneyType::Soft)), MoneyStatus::NotEnoughMoney);
         },
         false,
         0,
         {},
         {},
         unchanged},
        {"SpendMoney keys",
         nothing,
         [] { EXPECT_EQ(ProfileManager::SpendMoney(price(2, MoneyType::Keys)), MoneyStatus::Success); },
         true,
         1,
         paid,
         {"UseKeys 2"},
         [](auto&) { EXPECT_EQ(ProfileManager::GetKeysNumber(), 3); }},
        {"SpendMoney details short by one",
         [] { ProfileManager::AddDetails(4, 2); },
         [] {
             // The price names car 2 through its sub-value, and 4 of the 5 details are there. The
             // next row holds all 5 and ends at 0, so the exact amount is enough.
             EXPECT_EQ(ProfileManager::SpendMoney(price(5, MoneyType::Details, 2)),
                       MoneyStatus::NotEnoughMoney);
         },
         false,
         0,
         {},
         {},
         unchanged},
        {"SpendMoney details",
         [] { ProfileManager::AddDetails(5, 2); },
         [] { EXPECT_EQ(ProfileManager::SpendMoney(price(5, MoneyType::Details, 2)), MoneyStatus::Success); },
         true,
         1,
         paid,
         {},
         [](auto&) { EXPECT_EQ(ProfileManager::GetDetails(2), 0); }},
        {"SpendMoney reserved type",
         nothing,
         [] {
             // A type that is no usable currency has a status of its own, so a caller can tell a
             // bad price from a player who is short of money.
             EXPECT_EQ(ProfileManager::SpendMoney(price(1, MoneyType(1))),
                       MoneyStatus::MoneyTypeDoesNotExist);
         },
         false,
         0,
         {},
         {},
         unchanged},
        {"PurchaseCar owned",
         nothing,
         [] {
             // Owning the car settles the call whatever the price: 1000 coins against 100 held
             // still gives Success, with nothing charged, saved or announced. Success therefore
             // does not prove that a payment was made.
             const Price expensive = price(1000, MoneyType::Soft);
             EXPECT_EQ(ProfileManager::PurchaseCar(1, &expensive), MoneyStatus::Success);
         },
         false,
         0,
         {},
         {},
         unchanged},
        {"PurchaseCar without price",
         nothing,
         [] { EXPECT_EQ(ProfileManager::PurchaseCar(2, nullptr), MoneyStatus::MoneyTypeDoesNotExist); },
         false,
         0,
         {},
         {},
         unchanged},
        {"PurchaseCar too dear",
         nothing,
         [] {
             // 500 coins against 100 held. The car is neither granted nor chosen, since the whole
             // profile must stay equal.
             const Price dear = price(500, MoneyType::Soft);
             EXPECT_EQ(ProfileManager::PurchaseCar(2, &dear), MoneyStatus::NotEnoughMoney);
         },
         false,
         0,
         {},
         {},
         unchanged},
        {"PurchaseCar with coins",
         nothing,
         [] {
             const Price cost = price(60, MoneyType::Soft);
             EXPECT_EQ(ProfileManager::PurchaseCar(2, &cost), MoneyStatus::Success);
         },
         true,
         2,
         paid,
         {"SpendCoins 60"},
         [](auto&) {
             // 100 - 60 leaves 40, and the new car is also made the chosen one. The version rises
             // by 2 for this one call while listeners hear one update and one purchase, so
             // versions cannot be used to count events.
             EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 40);
             EXPECT_EQ(profile().PurchasedCars, (std::vector<int32_t>{1, 2}));
             EXPECT_EQ(ProfileManager::GetCurrentCarId(), 2);
         }},
        {"PurchaseCar paid with another car's details",
         [] {
             // Three details of car 3 will pay the price. The single detail of car 2, the car
             // being bought, is there to show that it is left alone.
             ProfileManager::AddDetails(3, 3);
             ProfileManager::AddDetails(1, 2);
         },
         [] {
             // The price's sub-value picks the purse, not the id passed to PurchaseCar.
             const Price cost = price(3, MoneyType::Details, 3);
             EXPECT_EQ(ProfileManager::PurchaseCar(2, &cost), MoneyStatus::Success);
         },
         true,
         2,
         paid,
         {},
         [](auto&) {
             // 3 - 3 leaves 0 for car 3, and car 2 keeps its 1. Paying with details adds no
             // mission report, unlike paying with coins or keys.
             EXPECT_EQ(ProfileManager::GetDetails(3), 0);
             EXPECT_EQ(ProfileManager::GetDetails(2), 1);
             EXPECT_TRUE(ProfileManager::IsCarPurchased(2));
         }},
    };
    for (const OperationCase& c : cases)
        runCase(c);
}

// Subscribers run inside SpendKey, after the save and before the mission report. A listener may
// rely on the store matching memory, but must not expect the missions to know of the spending yet.
TEST(ProfileManagerTest, ListenersSeeTheSavedStateAndMissionsHearLast) {
    ProfileWorld world;
    GameObject::Create("Services").AddComponent<QuestsManager>();
    ProfileManager::Load();
    std::vector<std::string> seen;
    auto update = ProfileManager::onUpdateProfile.Subscribe([&] {
        seen.push_back("update");
        // Checked inside the callback, because after SpendKey has returned the order of save and
        // event could no longer be seen.
        EXPECT_EQ(ProfileWorld::Stored(), profile().ToJson());
        EXPECT_TRUE(QuestsManager::Reports().empty());
    });
    auto purchase = ProfileManager::onPurchase.Subscribe([&] {
        seen.push_back("purchase");
        EXPECT_EQ(ProfileManager::GetKeysNumber(), 2);
        EXPECT_TRUE(QuestsManager::Reports().empty());
    });
    EXPECT_TRUE(ProfileManager::SpendKey(3));
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "purchase"}));
    EXPECT_EQ(reportTexts(), std::vector<std::string>{"UseKeys 3"});
}

// A bonus is the chosen car's seconds plus the value of the current level in the upgrade's table:
// for "magnet" on car 1 that is 5 + 0, then 5 + 1.5, then 5 + 3. The checks share one profile, so
// each block depends on the levels and the car left by the one before it.
TEST(ProfileManagerTest, UpgradeValuesPricesAndLimits) {
    ProfileWorld world;
    ProfileManager::Load();
    // Base durations of the chosen car plus the level's value.
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("magnet"), 5.0f);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("nitro"), 3.0f);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("shield"), 4.0f);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("score_multiplayer"), 6.5f);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("coins_multiplayer"), 7.25f);
    // The price is that of the next level: 100 coins from the table's second entry while at level
    // 0, and 200 from the third after one upgrade.
    EXPECT_EQ(ProfileManager::GetUpgradePrice("magnet").Count, 100);
    EXPECT_FALSE(ProfileManager::IsBonusMaxed("magnet"));

    ProfileManager::UpgradeDetail("magnet");
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("magnet"), 6.5f);
    EXPECT_EQ(ProfileManager::GetUpgradePrice("magnet").Count, 200);
    ProfileManager::UpgradeDetail("magnet");
    // Three table entries mean levels 0 to 2, so the second upgrade reaches the end.
    EXPECT_TRUE(ProfileManager::IsBonusMaxed("magnet"));
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("magnet"), 8.0f);

    ProfileManager::AddCar(2);
    ProfileManager::SetCurrentCar(2);
    // Levels belong to the profile and not to a car: car 2 brings 10 seconds of its own and adds
    // the 3 gained while car 1 was chosen. It has no nitro seconds configured, which count as 0.
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("magnet"), 13.0f);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("nitro"), 0.0f);

    // "keys" is the table's value alone, whatever the car.
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("keys"), 1.0f);
    ProfileManager::SetCurrentCar(1);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("keys"), 1.0f);
    EXPECT_EQ(ProfileManager::GetUpgradePrice("keys").Type, MoneyType::Keys);
    ProfileManager::UpgradeDetail("keys");
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("keys"), 2.0f);

    // The level cap and the table length are separate limits.
    for (int i = 0; i < 10; ++i)
        ProfileManager::UpgradeDetail("nitro");
    // Ten calls stop at level 7, the cap, while the table goes on to level 8. IsBonusMaxed goes by
    // the table and is still false, so it alone does not tell whether UpgradeDetail will have an
    // effect.
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("nitro").Level, 7);
    EXPECT_FALSE(ProfileManager::IsBonusMaxed("nitro"));

    // A name the profile does not hold reads as level 0.
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("turbo").Level, 0);
    ASSERT_NE(ProfileManager::GetUpgrades(2), nullptr);
    EXPECT_FLOAT_EQ(ProfileManager::GetUpgrades(2)->magnetSeconds, 10.0f);
    // An id outside the configured cars gives null, so the pointer needs a check before use.
    EXPECT_EQ(ProfileManager::GetUpgrades(42), nullptr);
}

// Tries each purse at its edge, with 100 coins, 5 keys and 3 details of car 7: the exact amount is
// enough and one more coin or key is not. The same 3 details asked of car 8 fail, because cars do
// not share details. An unknown type is reported even at a price of 0, so a free item still needs
// a valid type.
TEST(ProfileManagerTest, HasEnoughMoneyChecksTheRightPurse) {
    ProfileWorld world;
    ProfileManager::Load();
    ProfileManager::AddDetails(3, 7);
    const std::string before = profile().ToJson();
    struct Case {
        Price Cost;
        MoneyStatus Expected;
    };
    for (const Case& c : {Case{price(100, MoneyType::Soft), MoneyStatus::Success},
                          Case{price(101, MoneyType::Soft), MoneyStatus::NotEnoughMoney},
                          Case{price(5, MoneyType::Keys), MoneyStatus::Success},
                          Case{price(6, MoneyType::Keys), MoneyStatus::NotEnoughMoney},
                          Case{price(3, MoneyType::Details, 7), MoneyStatus::Success},
                          Case{price(3, MoneyType::Details, 8), MoneyStatus::NotEnoughMoney},
                          Case{price(0, MoneyType(1)), MoneyStatus::MoneyTypeDoesNotExist},
                          Case{price(0, MoneyType(9)), MoneyStatus::MoneyTypeDoesNotExist}})
        EXPECT_EQ(ProfileManager::HasEnoughMoney(c.Cost), c.Expected)
            << c.Cost.Count << " of " << int(c.Cost.Type) << "/" << c.Cost.SubValue;
    // Asking must not change anything, whichever status comes back.
    EXPECT_EQ(profile().ToJson(), before);
}

// Without a loaded profile the getter gives 0, and adding or spending does nothing but log an
// error that names the operation. Unlike Save, these calls do not start a default profile.
TEST(ProfileManagerTest, OperationsBeforeTheFirstLoadChangeNothing) {
    ProfileWorld world;
    EXPECT_EQ(ProfileManager::Data(), nullptr);
    ProfileEvents events;
    ProfileManager::AddMoney(10, MoneyType::Soft);
    EXPECT_FALSE(ProfileManager::SpendKey(1));
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 0);
    EXPECT_TRUE(events.Seen.empty());
    // A profile stored here would be taken for the player's own by the next Load.
    EXPECT_FALSE(Settings::HasKey(ProfileManager::SettingsKey));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "ProfileManager.AddMoney before the profile was loaded"));
}

} // namespace
} // namespace wr
