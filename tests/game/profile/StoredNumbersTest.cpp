// Stored numbers stay in range, stored profiles are checked once at load, and large maps read back whole.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "engine/data/DataJson.h"
#include "game/profile/Saturating.h"

namespace wr {
namespace {

using test::ProfileWorld;

// The limits of the two stored widths: money and counts use 32 bits, the version uses 64.
constexpr int32_t Int32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();

// The default profile's stored text with one member replaced by `json` (its text as stored).
std::string withMember(const std::string& name, const std::string& json) {
    // Starts from a complete default profile, so a failed read can be put down to the replaced
    // member. The generic parser accepts numbers beyond 32 bits, which leaves the range check to
    // FromJson.
    auto j = data::Json::parse(ProfileData::CreateDefault(1).ToJson());
    j[name] = data::Json::parse(json);
    return j.dump();
}

// Warnings that contain the text.
size_t warningsWith(std::string_view text) {
    size_t count = 0;
    // Matches a part of the message, so a short text such as a path prefix counts the warnings of
    // several entries together.
    for (const LogEntry& entry : Log::Entries())
        if (entry.Level == LogLevel::Warning && entry.Message.find(text) != std::string::npos)
            ++count;
    return count;
}

// A result outside the type's range becomes the nearest limit, while one inside it, such as 5 + -7
// = -2, is exact.
TEST(StoredNumbersTest, SaturatingArithmeticStopsAtTheLimits) {
    EXPECT_EQ(SaturatingAdd<int32_t>(Int32Max, 1), Int32Max);
    EXPECT_EQ(SaturatingAdd<int32_t>(Int32Min, -1), Int32Min);
    EXPECT_EQ(SaturatingAdd<int32_t>(5, -7), -2);
    EXPECT_EQ(SaturatingSub<int32_t>(Int32Min, 1), Int32Min);
    // The exact result is 2147483648, one above the maximum, because the negative side of the
    // range is one longer than the positive side.
    EXPECT_EQ(SaturatingSub<int32_t>(0, Int32Min), Int32Max);
    EXPECT_EQ(SaturatingMul<int32_t>(Int32Max, 2), Int32Max);
    // The sign of the exact product picks the limit, so this overflow ends at the minimum.
    EXPECT_EQ(SaturatingMul<int32_t>(Int32Max, -2), Int32Min);
    EXPECT_EQ(SaturatingAdd<int64_t>(Int64Max, 1), Int64Max);
    // A plain cast would keep the low 32 bits of 2^40, which are all 0.
    EXPECT_EQ(SaturatingCast<int32_t>(int64_t(1) << 40), Int32Max);
}

// A member whose number does not fit its field makes the whole text unreadable, and the reason names the
// member by its path as written.
TEST(StoredNumbersTest, ANumberThatDoesNotFitItsFieldMakesTheTextUnreadable) {
    // Path holds the beginning of the expected error. Where it stops right after the colon, the
    // wording of the reason is left open.
    struct Case {
        std::string Text;
        std::string Path;
    };
    // Several values would look plausible if cut to 32 bits: 4294967396 is 2^32 + 100 and would
    // read as 100 coins, and 4294967297 would read as car 1. Others sit one step outside the
    // range, such as -2147483649 and 9223372036854775808. Numbers in floating form are judged by
    // value: 1e12 is whole but too large, 2.5 is not whole. Booleans and strings are refused too,
    // and are not converted to 1, 0 or a parsed number.
    const Case cases[] = {
        {withMember("SoftMoneyNumber", "4294967396"), "SoftMoneyNumber: 4294967396 does not fit"},
        {withMember("SoftMoneyNumber", "1e12"), "SoftMoneyNumber: 1000000000000.0 does not fit"},
        {withMember("SoftMoneyNumber", "-2147483649"), "SoftMoneyNumber: -2147483649 does not fit"},
        {withMember("KeysNumber", "2.5"), "KeysNumber: 2.5 is not a whole number"},
        {withMember("version", "9223372036854775808"), "version: 9223372036854775808 does not fit"},
        {withMember("CompletedPacksOfQuests", "1e300"), "CompletedPacksOfQuests: 1e+300 does not fit"},
        {withMember("PurchasedCars", "[1, 4294967297]"), "PurchasedCars[1]: 4294967297 does not fit"},
        {withMember("DetailsNumber", R"({"car_2": 3000000000})"),
         "DetailsNumber.car_2: 3000000000 does not fit"},
        {withMember("Upgrades", R"({"magnet": {"Level": 4294967296}})"), "Upgrades.magnet.Level: 4294967296"},
        {withMember("Upgrades", R"({"magnet": {"Level": "two"}})"), "Upgrades.magnet.Level: "},
        {withMember("Upgrades", R"({"magnet": {"Level": true}})"),
         "Upgrades.magnet.Level: true is not a number"},
        {withMember("KeysNumber", "false"), "KeysNumber: false is not a number"},
        {withMember("SingleUseProducts", R"({"shield": -1e10})"), "SingleUseProducts.shield: "},
        {withMember("ActiveQuests", R"({"level": 1, "quests": [{"type": 4294967296}]})"),
         "ActiveQuests.quests[0].type: 4294967296 does not fit"},
        {withMember("ActiveQuests", R"({"level": 1, "quests": [{"counter": 1e10}]})"),
         "ActiveQuests.quests[0].counter: "},
    };
    for (const Case& c : cases) {
        std::string error;
        // One bad member means no profile at all, not a profile with that member left at its
        // default.
        EXPECT_FALSE(ProfileData::FromJson(c.Text, &error).has_value()) << c.Text;
        EXPECT_EQ(error.rfind(c.Path, 0), 0u) << "error: " << error;
    }
    // The largest values that fit read as they are.
    auto profile = ProfileData::FromJson(withMember("version", std::to_string(Int64Max)));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->version, Int64Max);
    // Written with a decimal point, yet whole and within range, so it is accepted for an integer
    // field.
    profile = ProfileData::FromJson(withMember("SoftMoneyNumber", "2147483647.0"));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->SoftMoneyNumber, Int32Max);
}

// Follows a bad number through Load: reading fails, an error is logged, a default profile takes
// over, and the original text is kept unchanged under UnreadableKey so that the player's data is
// not lost.
TEST(StoredNumbersTest, AnUnfittingNumberTakesTheUnreadableTextPath) {
    ProfileWorld world;
    const std::string text = withMember("SoftMoneyNumber", "4294967396");
    Settings::SetString(ProfileManager::SettingsKey, text);
    ProfileManager::Load();
    // The default amount is 100, and so are the low 32 bits of the stored number, so this value
    // alone cannot tell the two outcomes apart. The error and the kept text below do.
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 100)
        << "a default profile, not 100 read from 2^32+100";
    EXPECT_TRUE(
        Log::Contains(LogLevel::Error, "Error while parsing ProfileData SoftMoneyNumber: 4294967396"));
    EXPECT_EQ(Settings::GetString(ProfileManager::UnreadableKey), text);
}

TEST(StoredNumbersTest, MoneyCountsAndTheVersionSaturate) {
    ProfileWorld world;
    ProfileData stored = ProfileData::CreateDefault(1);
    // Puts each number at its limit or just below it, so one small addition is enough to reach the
    // top.
    stored.version = Int64Max;
    stored.SoftMoneyNumber = Int32Max - 5;
    stored.KeysNumber = Int32Max;
    stored.ChestsNumber = Int32Max;
    stored.CompletedPacksOfQuests = Int32Max;
    stored.DetailsNumber[DetailsKey(2)] = Int32Max;
    stored.SingleUseProducts["shield"] = Int32Max;
    Settings::SetString(ProfileManager::SettingsKey, stored.ToJson());
    ProfileManager::Load();

    // The exact sum would pass the maximum by 95, so just 5 of the 100 coins are credited.
    ProfileManager::AddMoney(100, MoneyType::Soft);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), Int32Max);
    ProfileManager::AddKeys(1);
    ProfileManager::AddChests(Int32Max);
    ProfileManager::AddDetails(1, 2);
    ProfileManager::AddSingleUse("shield", 1);
    ProfileManager::IncrementCompletedQuestsPack();
    EXPECT_EQ(ProfileManager::GetKeysNumber(), Int32Max);
    EXPECT_EQ(ProfileManager::GetChestsNumber(), Int32Max);
    EXPECT_EQ(ProfileManager::GetDetails(2), Int32Max);
    EXPECT_EQ(ProfileManager::GetSingleUse("shield"), Int32Max);
    EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), Int32Max);
    // A version that wrapped round would turn negative and lose to older copies when versions are
    // compared.
    EXPECT_EQ(ProfileManager::Data()->version, Int64Max) << "the version stays at its top, never negative";
    EXPECT_EQ(ProfileWorld::StoredVersion(), Int64Max);

    // Downwards too: a price beyond what a count can go below stops at the smallest value.
    ProfileManager::AddMoney(Int32Min, MoneyType::Soft);
    // The first addition left -1, the sum of the maximum and the minimum. This one would go past
    // the bottom, so the balance stops there.
    ProfileManager::AddMoney(Int32Min, MoneyType::Soft);
    EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), Int32Min);
    // Spending exactly the whole count is allowed and leaves 0.
    EXPECT_TRUE(ProfileManager::SpendKey(Int32Max));
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 0);
}

// Both copies are readable and differ by one in version, the higher being the local one.
// KeysNumber shows which copy won: 2 is the local profile, 1 the backend's.
TEST(StoredNumbersTest, AStoredVersionAtItsTopStillWinsOverALowerBackendCopy) {
    auto fake = std::make_shared<FakeGameBackend>();
    fake->SignedIn = true;
    ProfileData remote = ProfileData::CreateDefault(1);
    remote.version = Int64Max - 1;
    remote.KeysNumber = 1;
    // The backend copy has to be in place before Load starts the comparison.
    fake->UserData[ProfileManager::BackendKey] = remote.ToJson();
    ProfileWorld world(fake);
    ProfileData local = ProfileData::CreateDefault(1);
    local.version = Int64Max;
    local.KeysNumber = 2;
    Settings::SetString(ProfileManager::SettingsKey, local.ToJson());
    ProfileManager::Load();
    // The choice between the copies is finished over later frames, so the keys are read only after
    // Initialized turns true.
    ASSERT_TRUE(world.FramesUntil([] { return ProfileManager::Initialized.Get(); }));
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 2);
    ProfileManager::AddKeys(1); // saves with the version raised: it stays at the top
    EXPECT_EQ(ProfileWorld::StoredVersion(), Int64Max);
}

// Counts that cannot be negative and a mission level below 1 are clamped at load, one warning each.
TEST(StoredNumbersTest, NegativeCountsAndAPackBelowOneAreClampedOnLoadWithOneWarningEach) {
    for (const char* packs : {"0", "-7"}) {
        SCOPED_TRACE(packs);
        // Created anew for each value, because the exact warning totals below need a log that
        // starts empty.
        ProfileWorld world;
        auto j = data::Json::parse(ProfileData::CreateDefault(1).ToJson());
        // These negative numbers fit their fields, so the text is readable and reaches the
        // clamping step instead of being refused as a whole.
        j["SoftMoneyNumber"] = -50;
        j["KeysNumber"] = -1;
        j["ChestsNumber"] = -2;
        j["HighScore"] = -3;
        // Entries of a map are corrected one by one: car_2 becomes 0 while car_3 keeps its 6.
        j["DetailsNumber"] = {{"car_2", -4}, {"car_3", 6}};
        j["SingleUseProducts"]["shield"] = -5;
        j["Upgrades"]["nitro"]["Level"] = -1;
        j["CompletedPacksOfQuests"] = data::Json::parse(packs);
        Settings::SetString(ProfileManager::SettingsKey, j.dump());
        ProfileManager::Load();

        EXPECT_EQ(ProfileManager::GetMoney(MoneyType::Soft), 0);
        EXPECT_EQ(ProfileManager::GetKeysNumber(), 0);
        EXPECT_EQ(ProfileManager::GetChestsNumber(), 0);
        EXPECT_EQ(ProfileManager::GetHighScore(), 0);
        EXPECT_EQ(ProfileManager::GetDetails(2), 0);
        EXPECT_EQ(ProfileManager::GetDetails(3), 6);
        EXPECT_EQ(ProfileManager::GetSingleUse("shield"), 0);
        EXPECT_EQ(ProfileManager::GetUpgradeInfo("nitro").Level, 0);
        // The pack number has 1 as its floor where the counts have 0, so both 0 and -7 end at 1.
        EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), 1);
        EXPECT_EQ(ProfileManager::GetBaseScoreFactor(), 1);
        // Each warning names the member by its path and gives the value found before clamping.
        for (const std::string& member : std::vector<std::string>{
                 "SoftMoneyNumber: -50", "KeysNumber: -1", "ChestsNumber: -2", "HighScore: -3",
                 "DetailsNumber.car_2: -4", "SingleUseProducts.shield: -5", "Upgrades.nitro.Level: -1",
                 "CompletedPacksOfQuests: " + std::string(packs) + " is below 1; set to 1"})
            EXPECT_EQ(warningsWith("ProfileData " + member), 1u) << member;
        // Eight texts were listed above, so this total rules out a warning about anything else.
        EXPECT_EQ(Log::Count(LogLevel::Warning), 8u);
        // Reads warn no more.
        for (int i = 0; i < 3; ++i) {
            ProfileManager::GetMoney(MoneyType::Soft);
            ProfileManager::GetBonusInfo("nitro");
            ProfileManager::GetBaseScoreFactor();
        }
        EXPECT_EQ(Log::Count(LogLevel::Warning), 8u);
    }
}

// Upgrades and cars: read in another way, stored as they were, one warning each.
TEST(StoredNumbersTest, UpgradesAndCarsTheContentDoesNotKnowAreKeptAndReadSafely) {
    ProfileWorld world;
    auto j = data::Json::parse(ProfileData::CreateDefault(1).ToJson());
    j["ChosenCarId"] = 99;
    // Known car 1 stands between two unknown ids, so the warnings must name positions 0 and 2 and
    // skip 1.
    j["PurchasedCars"] = {99, 1, 42};
    // Replaces the whole object, default entries included, so nitro, score_multiplayer,
    // coins_multiplayer and keys become absent. Of the rest, magnet lies beyond its table, turbo
    // is unknown and shield is valid.
    j["Upgrades"] = {{"magnet", {{"Level", 50}}}, {"turbo", {{"Level", 3}}}, {"shield", {{"Level", 1}}}};
    j["SingleUseProducts"]["rocket"] = 2;
    Settings::SetString(ProfileManager::SettingsKey, j.dump());
    ProfileManager::Load();

    // Two views of one member: the getter returns a car that can be driven, while the data still
    // holds the stored 99.
    EXPECT_EQ(ProfileManager::GetCurrentCarId(), 1) << "the start car drives";
    EXPECT_EQ(ProfileManager::Data()->ChosenCarId, 99);
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("magnet").Level, 2) << "the top of its three-level table";
    EXPECT_TRUE(ProfileManager::IsBonusMaxed("magnet"));
    // Magnet gives 5 at level 0, and the top level of its table adds 3. The stored 50 must never
    // be used as an index into that table.
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("magnet"), 5.0f + 3.0f);
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("nitro").Level, 0);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("nitro"), 3.0f);
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("keys"), 1.0f);
    EXPECT_EQ(ProfileManager::GetUpgradePrice("nitro").Value, 1.0f);

    for (const char* member :
         {"ProfileData ChosenCarId: car 99 is not in the car catalogue; the start car 1 drives",
          "ProfileData PurchasedCars[0]: car 99", "ProfileData PurchasedCars[2]: car 42",
          "ProfileData Upgrades.magnet.Level: 50 is beyond its table (top level 2); reads as level 2",
          "ProfileData Upgrades.turbo: no such upgrade",
          "ProfileData Upgrades.nitro: absent; reads as level 0",
          "ProfileData Upgrades.score_multiplayer: absent", "ProfileData Upgrades.coins_multiplayer: absent",
          "ProfileData Upgrades.keys: absent",
          "ProfileData SingleUseProducts.rocket: no such single-use item"})
        EXPECT_EQ(warningsWith(member), 1u) << member;
    // One warning for each of the ten texts: car 1 and shield at level 1 are valid and raise none.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 10u);

    // Buying an absent upgrade adds it; the stored ids and the level beyond the table stay as stored.
    ProfileManager::UpgradeDetail("nitro");
    // An absent upgrade counts as level 0, so one purchase gives level 1.
    EXPECT_EQ(ProfileManager::GetUpgradeInfo("nitro").Level, 1);
    // Magnet already reads as its top level, so the call must leave the stored 50 alone and write
    // back neither 2 nor 51.
    ProfileManager::UpgradeDetail("magnet");
    // Reads the saved text itself, because the manager's getters return adjusted levels and would
    // hide what was stored.
    const auto stored = ProfileData::FromJson(ProfileWorld::Stored());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->ChosenCarId, 99);
    EXPECT_EQ(stored->PurchasedCars, (std::vector<int32_t>{99, 1, 42}));
    EXPECT_EQ(stored->Upgrades.at("magnet").Level, 50);
    EXPECT_EQ(stored->Upgrades.at("turbo").Level, 3);
    // The map keeps insertion order, so the upgrade added by the purchase comes last.
    EXPECT_EQ(std::prev(stored->Upgrades.end())->first, "nitro");
    EXPECT_EQ(Log::Count(LogLevel::Warning), 10u);

    // Choosing an owned car known to the catalogue makes it the one driven.
    ProfileManager::AddCar(2);
    ProfileManager::SetCurrentCar(2);
    EXPECT_EQ(ProfileManager::GetCurrentCarId(), 2);
}

// When the whole member is missing, one warning stands for all upgrades. A profile that has some
// upgrades and lacks others gets one warning for each absent name instead.
TEST(StoredNumbersTest, AProfileWithoutUpgradesReadsEveryLevelAsZeroWithOneWarning) {
    ProfileWorld world;
    auto j = data::Json::parse(ProfileData::CreateDefault(1).ToJson());
    j.erase("Upgrades");
    Settings::SetString(ProfileManager::SettingsKey, j.dump());
    ProfileManager::Load();
    for (const char* name : UpgradeNames)
        EXPECT_EQ(ProfileManager::GetUpgradeInfo(name).Level, 0) << name;
    EXPECT_FALSE(ProfileManager::IsBonusMaxed("magnet"));
    // At level 0 the magnet is left with its base value of 5, with nothing added by the table.
    EXPECT_FLOAT_EQ(ProfileManager::GetBonusInfo("magnet"), 5.0f);
    EXPECT_EQ(warningsWith("ProfileData Upgrades: absent or empty; every upgrade reads as level 0"), 1u);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1u);
}

TEST(StoredNumbersTest, AMapCaseListsTenEntriesAndCountsTheRest) {
    ProfileWorld world;
    ProfileData stored = ProfileData::CreateDefault(1);
    // Makes 25 entries that all need clamping: ten are named in warnings of their own, and one
    // more line covers the other 25 - 10 = 15. This keeps a badly damaged map from flooding the
    // log.
    for (int i = 0; i < 25; ++i)
        stored.DetailsNumber[DetailsKey(100 + i)] = -1;
    Settings::SetString(ProfileManager::SettingsKey, stored.ToJson());
    ProfileManager::Load();
    EXPECT_EQ(warningsWith("ProfileData DetailsNumber.car_"), 10u);
    EXPECT_EQ(warningsWith("ProfileData 15 more entries of DetailsNumber were below 0"), 1u);
    // Car 124 is the last entry added, well past the ten that are listed, so the limit applies to
    // the warnings and not to the clamping.
    EXPECT_EQ(ProfileManager::GetDetails(124), 0);
}

TEST(StoredNumbersTest, TheBackendCopyThatWinsIsCheckedToo) {
    auto fake = std::make_shared<FakeGameBackend>();
    fake->SignedIn = true;
    ProfileData remote = ProfileData::CreateDefault(1);
    remote.version = 9;
    // Fits its field, so the backend copy is readable, wins with version 9 and still needs the
    // same check as a locally stored profile.
    remote.KeysNumber = -4;
    fake->UserData[ProfileManager::BackendKey] = remote.ToJson();
    ProfileWorld world(fake);
    ProfileManager::Load();
    ASSERT_TRUE(world.FramesUntil([] { return ProfileManager::Initialized.Get(); }));
    // A default profile has 5 keys, so 0 also shows that the backend copy was taken.
    EXPECT_EQ(ProfileManager::GetKeysNumber(), 0);
    // The prefix tells the sources apart: PlayerData for the backend copy, ProfileData for the
    // local one.
    EXPECT_EQ(warningsWith("PlayerData KeysNumber: -4 is below 0; set to 0"), 1u);
}

// The ordered maps: repeated names keep the last value at the place of the first, as the library's
// parser does, and large maps keep their order.
TEST(StoredNumbersTest, LargeMapsKeepTheirOrderAndRepeatedNamesReadAsTheLibraryReadsThem) {
    const std::string repeated =
        R"({"DetailsNumber":{"car_1":1,"car_2":2,"car_1":3},"SoftMoneyNumber":5,"SoftMoneyNumber":6})";
    EXPECT_EQ(data::ParseJson(repeated), data::Json::parse(repeated));
    auto profile = ProfileData::FromJson(repeated);
    ASSERT_TRUE(profile);
    // Place and value come from different occurrences: car_1 stays ahead of car_2, where it first
    // stood, but holds the later 3.
    EXPECT_EQ(profile->DetailsNumber.begin()->first, "car_1");
    EXPECT_EQ(profile->DetailsNumber.at("car_1"), 3);
    EXPECT_EQ(profile->SoftMoneyNumber, 6);

    // Forty members share 25 names, so k0 to k14 occur twice. The member k0, for example, is first
    // written with 0 and must end up with 25.
    std::string many = "{";
    for (int i = 0; i < 40; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i % 25) + "\":[" + std::to_string(i) + ",{\"a\":null}]";
    many += "}";
    EXPECT_EQ(data::ParseJson(many), data::Json::parse(many));
    // Covers empty text, an unclosed object, a trailing comma, text after the value and a number
    // too large for a double. Both parsers must refuse each one, with their own exception types.
    for (const char* bad : {"", "{", "{\"a\":1,}", "[1] 2", "{\"a\":1e400}"}) {
        EXPECT_THROW(data::ParseJson(bad), data::DataError) << bad;
        EXPECT_THROW(data::Json::parse(bad), data::Json::exception) << bad;
    }

    ProfileData big = ProfileData::CreateDefault(1);
    // Multiplying by 7919 modulo the prime 1000003 scatters the ids without repeating one: 0,
    // 7919, 15838 and on, until step 127 wraps round to 5710. The order is therefore not sorted,
    // and a map that sorted its keys would be noticed.
    for (int i = 0; i < 100000; ++i)
        big.DetailsNumber[DetailsKey((i * 7919) % 1000003)] = i;
    const std::string text = big.ToJson();
    auto back = ProfileData::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->DetailsNumber == big.DetailsNumber);
    // Writing the profile again must give the same text to the byte, which a changed order of
    // entries would break.
    EXPECT_EQ(back->ToJson(), text);
}

} // namespace
} // namespace wr
