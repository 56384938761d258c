/*
 * Checks how quests are read from and written to JSON, how their progress counter moves and which
 * icon they show. The parsing tests work on JSON literals alone, and the counter test on a bare
 * QuestData. The icon test first writes its own data files and starts an AssetWorld over them,
 * because the lookup draws on that configuration.
 */
#include <string>

#include <gtest/gtest.h>

#include "game/profile/AssetWorld.h"
#include "game/profile/ConfigError.h"
#include "game/profile/QuestData.h"

namespace wr {
namespace {

TEST(QuestDataTest, ReadsByNameOrValueAndWritesTheProfileForm) {
    auto pack = nlohmann::ordered_json::parse(R"({"level": 4, "quests": [
        {"type": "ReachScore", "targetNumber": 5000, "idValue": 0, "stringValue": null, "under": "score2x",
         "singleGame": true, "counter": 120},
        {"type": 15, "targetNumber": 2, "stringValue": "magnet"}]})")
                    .get<QuestsLevel>();
    EXPECT_EQ(pack.level, 4);
    ASSERT_EQ(pack.quests.size(), 2u);
    const QuestData& score = pack.quests[0];
    EXPECT_EQ(score.type, QuestType::ReachScore);
    EXPECT_EQ(score.targetNumber, 5000);
    EXPECT_EQ(score.idValue, 0);
    EXPECT_EQ(score.stringValue, "") << "null reads as empty";
    EXPECT_EQ(score.under, "score2x");
    EXPECT_TRUE(score.singleGame);
    EXPECT_EQ(score.counter, 120);
    EXPECT_EQ(pack.quests[1].type, QuestType::CollectBonuses);
    EXPECT_FALSE(pack.quests[1].singleGame);

    // Types are written as numbers even when read by name (ReachScore becomes 18), and fields
    // absent from the input appear with their defaults.
    EXPECT_EQ(nlohmann::ordered_json(pack).dump(),
              R"({"level":4,"quests":[{"type":18,"targetNumber":5000,"idValue":0,"stringValue":"",)"
              R"("under":"score2x","singleGame":true,"counter":120},{"type":15,"targetNumber":2,"idValue":0,)"
              R"("stringValue":"magnet","under":"","singleGame":false,"counter":0}]})");
}

TEST(QuestDataTest, AllNineteenKindsHaveNames) {
    for (int value = 0; value < 19; ++value) {
        const char* name = ToString(QuestType(value));
        ASSERT_STRNE(name, "unknown") << value;
        EXPECT_EQ(nlohmann::ordered_json(name).get<QuestType>(), QuestType(value));
    }
    // The names cover 0 to 18, so 19 is the first value past the end.
    EXPECT_STREQ(ToString(QuestType(19)), "unknown");
    EXPECT_THROW(nlohmann::ordered_json::parse(R"({"type": "Jump"})").get<QuestData>(), std::runtime_error);
}

TEST(QuestDataTest, TriggerClampsToTheTarget) {
    QuestData quest;
    quest.targetNumber = 100;
    quest.counter = 95;
    // 95 + 20 would be 115; the counter stops at 100 and the call reports completion.
    EXPECT_TRUE(quest.Trigger(20));
    EXPECT_EQ(quest.counter, 100);
    EXPECT_TRUE(quest.IsComplreted());

    quest.counter = 10;
    // 10 - 30 would be -20; the counter stops at 0.
    EXPECT_FALSE(quest.Trigger(-30));
    EXPECT_EQ(quest.counter, 0);
    EXPECT_FALSE(quest.IsComplreted());
}

TEST(QuestDataTest, IconOfTheKindOrOfTheNamedItem) {
    test::AssetWorld assets;
    assets.Write("Data/GameData.json", R"({"SingleUseIcons": ["Icons/SingleUse/shield"],
                                          "BonusIcons": ["Icons/Bonuses/magnet"]})");
    assets.Write("Data/ContentData.json",
                 R"({"QuestsIcons": [{"icon": "Icons/Quests/bonus", "type": "CollectBonuses"}]})");
    assets.Start();

    QuestData quest;
    quest.type = QuestType::CollectBonuses;
    EXPECT_EQ(*quest.GetIcon(), "Icons/Quests/bonus");
    // A named item takes precedence over the icon of the kind, which served while stringValue was
    // empty.
    quest.stringValue = "magnet";
    EXPECT_EQ(*quest.GetIcon(), "Icons/Bonuses/magnet");
    quest.type = QuestType::PurchaseSingleUse;
    quest.stringValue = "shield";
    EXPECT_EQ(*quest.GetIcon(), "Icons/SingleUse/shield");
    // No configured single-use icon matches this name, so the lookup throws.
    quest.stringValue = "random";
    EXPECT_THROW(quest.GetIcon(), ConfigError);
    // Death has no QuestsIcons entry; the result is null, although stringValue still holds the
    // unmatched name.
    quest.type = QuestType::Death;
    EXPECT_EQ(quest.GetIcon(), nullptr);
}

} // namespace
} // namespace wr
