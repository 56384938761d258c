/*
 * Pins down the JSON text form of ProfileData: what a new profile writes, what survives writing
 * and reading back, and which texts are refused. Texts that must be readable mostly go through the
 * parse helper, while the refusal test calls FromJson directly to look at its error. Several
 * checks compare exact text, so member order, map order and spacing count as part of the format.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/profile/ProfileData.h"

namespace wr {
namespace {

// Compared character for character, so a new, renamed or reordered member has to be changed here
// too. The 7 must equal ProfileData::CurrentVersion, because CreateDefault stamps that constant
// into CreatedVersion.
const char* const DefaultProfileText =
    R"({"CreatedVersion":7,"version":1,"ChosenCarId":1,"PurchasedCars":[1],"KeysNumber":5,)"
    R"("SoftMoneyNumber":100,"ChestsNumber":0,"DetailsNumber":{},"Upgrades":{"magnet":{"Level":0},)"
    R"("nitro":{"Level":0},"shield":{"Level":0},"score_multiplayer":{"Level":0},)"
    R"("coins_multiplayer":{"Level":0},"keys":{"Level":0}},"SingleUseProducts":{"start_nitro":0,)"
    R"("score_multiplayer":0,"shield":0,"random":0},"ActiveQuests":null,"CompletedPacksOfQuests":1,)"
    R"("doubleCoinsBonus":false,"HighScore":0,"AdsOff":false})";

// A failed read is recorded with its error and yields an empty profile, so the caller runs on.
// ASSERT_TRUE is no choice here, since it can only be used in functions returning void.
ProfileData parse(const std::string& text) {
    std::string error;
    auto profile = ProfileData::FromJson(text, &error);
    EXPECT_TRUE(profile.has_value()) << error;
    return profile.value_or(ProfileData{});
}

TEST(ProfileDataTest, DefaultProfileWritesTheStoredForm) {
    const ProfileData profile = ProfileData::CreateDefault(1);
    EXPECT_EQ(profile.version, 1);
    EXPECT_EQ(profile.CreatedVersion, ProfileData::CurrentVersion);
    EXPECT_EQ(profile.ToJson(), DefaultProfileText);

    // The start car comes from the configuration.
    const ProfileData other = ProfileData::CreateDefault(4);
    EXPECT_EQ(other.ChosenCarId, 4);
    EXPECT_EQ(other.PurchasedCars, std::vector<int32_t>{4});
}

TEST(ProfileDataTest, RoundTripKeepsEveryFieldAndMapOrder) {
    ProfileData profile = ProfileData::CreateDefault(1);
    profile.version = int64_t(1) << 40; // beyond 32 bits
    profile.ChosenCarId = 12;
    profile.PurchasedCars = {1, 12, 3};
    profile.KeysNumber = -2;
    profile.SoftMoneyNumber = 123456;
    profile.ChestsNumber = 4;
    // Added as 12, 3, 10, which is neither numeric order nor text order (car_10, car_12, car_3),
    // so a sorting map would fail the check below. The entry at 0 must be written as well.
    profile.DetailsNumber[DetailsKey(12)] = 7;
    profile.DetailsNumber[DetailsKey(3)] = 0;
    profile.DetailsNumber[DetailsKey(10)] = 2;
    profile.Upgrades["nitro"].Level = 3;
    profile.Upgrades["turbo"] = UpgradeProgress(1); // an added name goes last
    profile.SingleUseProducts["shield"] = 2;
    QuestsLevel pack;
    pack.level = 3;
    pack.quests.push_back(QuestData{QuestType::CollectCoins, 100, 0, "", "nitro", true, 95});
    pack.quests.push_back(QuestData{QuestType::CollectBonuses, 5, 0, "magnet", "", false, 5});
    profile.ActiveQuests = pack;
    profile.CompletedPacksOfQuests = 3;
    profile.doubleCoinsBonus = true;
    profile.HighScore = 9000;
    profile.AdsOff = true;

    const std::string text = profile.ToJson();
    EXPECT_NE(text.find(R"("DetailsNumber":{"car_12":7,"car_3":0,"car_10":2})"), std::string::npos) << text;
    // The mission type is stored as its number, 0 for CollectCoins, and the empty stringValue is
    // written rather than left out.
    EXPECT_NE(text.find(R"("ActiveQuests":{"level":3,"quests":[{"type":0,"targetNumber":100,"idValue":0,)"
                        R"("stringValue":"","under":"nitro","singleGame":true,"counter":95},)"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("CurrentVersion"), std::string::npos);

    const ProfileData back = parse(text);
    // Equal texts alone would not reveal a member that ToJson never writes, so the checks below
    // also look at single values.
    EXPECT_EQ(back.ToJson(), text);
    // 2^40 cut to 32 bits would come back as 0.
    EXPECT_EQ(back.version, int64_t(1) << 40);
    EXPECT_EQ(back.PurchasedCars, (std::vector<int32_t>{1, 12, 3}));
    // The size is asserted first because begin() of an empty map must not be dereferenced; the
    // checks on ActiveQuests are guarded the same way.
    ASSERT_EQ(back.DetailsNumber.size(), 3u);
    EXPECT_EQ(back.DetailsNumber.begin()->first, "car_12");
    EXPECT_EQ(back.Upgrades.at("nitro").Level, 3);
    EXPECT_EQ(std::prev(back.Upgrades.end())->first, "turbo");
    ASSERT_TRUE(back.ActiveQuests.has_value());
    ASSERT_EQ(back.ActiveQuests->quests.size(), 2u);
    EXPECT_EQ(back.ActiveQuests->quests[1].stringValue, "magnet");
    EXPECT_EQ(back.ActiveQuests->quests[0].counter, 95);
    EXPECT_TRUE(back.ActiveQuests->quests[0].singleGame);

    // A null pack survives the round trip as none.
    EXPECT_FALSE(parse(DefaultProfileText).ActiveQuests.has_value());
    // Holds only if a missing pack is written as null, not dropped from the text.
    EXPECT_EQ(parse(DefaultProfileText).ToJson(), DefaultProfileText);
}

TEST(ProfileDataTest, ReadsMembersByNameAndLeavesAbsentOnesAtZero) {
    // Any order, unknown members ignored, absent ones at zero rather than at the new-profile defaults.
    const ProfileData profile =
        parse(R"({"HighScore":50,"Extra":{"deep":[1,2]},"version":9,"CreatedVersion":7,"KeysNumber":3})");
    EXPECT_EQ(profile.HighScore, 50);
    EXPECT_EQ(profile.version, 9);
    EXPECT_EQ(profile.KeysNumber, 3);
    // A new profile would have 100 here, and 1 in CompletedPacksOfQuests, so zeros show that
    // reading does not start from CreateDefault.
    EXPECT_EQ(profile.SoftMoneyNumber, 0);
    EXPECT_EQ(profile.CompletedPacksOfQuests, 0);
    EXPECT_EQ(profile.ChosenCarId, 0);
    EXPECT_TRUE(profile.PurchasedCars.empty());
    EXPECT_TRUE(profile.DetailsNumber.empty());
    EXPECT_TRUE(profile.Upgrades.empty());
    EXPECT_FALSE(profile.ActiveQuests.has_value());
    EXPECT_FALSE(profile.AdsOff);

    // Null texts in a mission read as empty.
    const ProfileData withPack =
        parse(R"({"ActiveQuests":{"level":2,"quests":[{"type":12,"targetNumber":500,)"
              R"("stringValue":null,"under":null,"counter":300}]}})");
    ASSERT_TRUE(withPack.ActiveQuests.has_value());
    EXPECT_EQ(withPack.ActiveQuests->quests.at(0).type, QuestType::DriveMeters);
    EXPECT_EQ(withPack.ActiveQuests->quests.at(0).stringValue, "");
    EXPECT_EQ(withPack.ActiveQuests->quests.at(0).counter, 300);
}

TEST(ProfileDataTest, TextsThatAreNoProfile) {
    // Three groups: text that is not complete JSON, valid JSON whose top level is not an object,
    // and objects in which a known member has the wrong type. One bad member refuses the whole
    // profile instead of being read as zero.
    for (const char* text : {"", "not json", "{\"version\":", "null", "[1,2]", "7", "\"ProfileData\"",
                             R"({"KeysNumber":"five"})", R"({"DetailsNumber":[1]})",
                             R"({"Upgrades":{"magnet":3}})", R"({"PurchasedCars":{"a":1}})"}) {
        // Declared inside the loop, so a message left by an earlier text cannot satisfy the check
        // for a later one.
        std::string error;
        EXPECT_FALSE(ProfileData::FromJson(text, &error).has_value()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(ProfileDataTest, DetailsAreKeyedByCarName) {
    EXPECT_EQ(DetailsKey(12), "car_12");
    EXPECT_EQ(DetailsKey(0), "car_0");
    ProfileData profile;
    profile.DetailsNumber[DetailsKey(12)] = 1;
    // The closing brace in the pattern shows that car_12 is the only entry: a plainly constructed
    // profile starts with no details.
    EXPECT_NE(profile.ToJson().find(R"("DetailsNumber":{"car_12":1})"), std::string::npos);
}

} // namespace
} // namespace wr
