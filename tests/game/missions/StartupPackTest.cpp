#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ContentData.h"
#include "game/profile/ProfileManager.h"

namespace wr {
namespace {

// The start-up scene gives a profile without an active pack the pack of its mission level, before the
// game scene opens, leaves an active pack as it is, and makes a pack stored from an earlier form of the
// content again from the shipped one, its unchanged missions keeping their progress.
TEST(StartupPackTest, AProfileWithoutAPackGetsThePackOfItsLevel) {
    struct Case {
        const char* what;
        const char* stored;        // members over a new player's profile; null: no stored profile
        int level;                 // after the boot
        int packLevel;             // of the active pack; 0: none
        std::vector<int> counters; // of the active pack's missions
        bool remade = false;       // the stored pack was made again (one warning)
    };
    const Case cases[] = {
        {"a new player", nullptr, 1, 1, {0, 0, 0}},
        {"a stored profile without a pack", R"({"CompletedPacksOfQuests": 6})", 6, 6, {0, 0, 0}},
        {"an active pack is kept",
         R"({"CompletedPacksOfQuests": 2, "ActiveQuests": {"level": 2, "quests": [
             {"type": "CollectCoins", "targetNumber": 150, "singleGame": true, "counter": 40},
             {"type": "CollectBonuses", "targetNumber": 3, "counter": 1},
             {"type": "Death", "targetNumber": 5, "counter": 3}]}})",
         2,
         2,
         {40, 1, 3}},
        {"a pack of an earlier content is made again",
         R"({"CompletedPacksOfQuests": 11, "ActiveQuests": {"level": 11, "quests": [
             {"type": "FindDetailsInChest", "targetNumber": 10, "counter": 4},
             {"type": "SpendCoins", "targetNumber": 3000, "counter": 1200},
             {"type": "DriveMeters", "targetNumber": 4000, "singleGame": true, "counter": 0}]}})",
         11,
         11,
         {0, 1200, 0},
         true},
        {"past the last pack", R"({"CompletedPacksOfQuests": 1000})", 1000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Log::Clear();
        RegisterContent();
        if (c.stored) {
            nlohmann::ordered_json profile =
                nlohmann::ordered_json::parse(ProfileManager::ResetToDefault().ToJson());
            profile.merge_patch(nlohmann::ordered_json::parse(c.stored));
            Settings::SetString(ProfileManager::SettingsKey, profile.dump());
        }
        // The scene open when the profile first holds a pack.
        std::string sceneOfThePack;
        EventToken token = ProfileManager::onUpdateProfile.Subscribe([&] {
            if (sceneOfThePack.empty() && ProfileManager::GetActiveQuests())
                sceneOfThePack = World::Current().Scenes().ActiveScene();
        });
        world.Scenes().LoadScene(content::InitializationSceneName);
        for (int i = 0; i < 600 && world.Scenes().ActiveScene() != content::GameSceneName; ++i)
            world.Tick(1.0 / 60);
        ASSERT_EQ(world.Scenes().ActiveScene(), content::GameSceneName);
        EXPECT_EQ(ProfileManager::GetCompletedQuestsPack(), c.level);
        const QuestsLevel* pack = ProfileManager::GetActiveQuests();
        if (c.packLevel == 0) {
            EXPECT_EQ(pack, nullptr);
            continue;
        }
        ASSERT_NE(pack, nullptr);
        if (!c.stored || std::string(c.stored).find("ActiveQuests") == std::string::npos) {
            EXPECT_EQ(sceneOfThePack, content::InitializationSceneName) << "before the game scene opens";
        }
        EXPECT_EQ(pack->level, c.packLevel);
        const QuestsLevel* shipped = ContentData::Instance->GetQuestsForLevel(c.packLevel);
        ASSERT_NE(shipped, nullptr);
        ASSERT_EQ(pack->quests.size(), c.counters.size());
        for (size_t i = 0; i < c.counters.size(); ++i) {
            EXPECT_EQ(pack->quests[i].type, shipped->quests[i].type) << "the shipped mission " << i;
            EXPECT_EQ(pack->quests[i].counter, c.counters[i]) << "mission " << i;
        }
        const auto& entries = Log::Entries();
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [](const LogEntry& e) {
                                    return e.Level == LogLevel::Warning &&
                                           e.Message.find("is not the shipped one") != std::string::npos;
                                }),
                  c.remade ? 1 : 0);
        const auto stored = nlohmann::json::parse(Settings::GetString(ProfileManager::SettingsKey, ""));
        EXPECT_EQ(stored["ActiveQuests"]["level"], c.packLevel) << "the pack is saved";
    }
}

} // namespace
} // namespace wr
