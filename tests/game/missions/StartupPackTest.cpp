#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/Content.h"
#include "content/GameScene.h"
#include "content/InitializationScene.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "game/profile/ContentData.h"
#include "game/profile/ProfileManager.h"

namespace wr {
namespace {

// The start-up scene gives a profile without an active pack the pack of its mission level, before the
// game scene opens, and leaves an active pack as it is.
TEST(StartupPackTest, AProfileWithoutAPackGetsThePackOfItsLevel) {
    struct Case {
        const char* what;
        const char* stored; // members over a new player's profile; null: no stored profile
        int level;          // after the boot
        int packLevel;      // of the active pack; 0: none
        int firstCounter;   // of the active pack's first mission
    };
    const Case cases[] = {
        {"a new player", nullptr, 1, 1, 0},
        {"a stored profile without a pack", R"({"CompletedPacksOfQuests": 6})", 6, 6, 0},
        {"an active pack is kept",
         R"({"CompletedPacksOfQuests": 2, "ActiveQuests": {"level": 2, "quests": [
             {"type": "Death", "targetNumber": 5, "counter": 3}]}})",
         2, 2, 3},
        {"past the last pack", R"({"CompletedPacksOfQuests": 1000})", 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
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
        ASSERT_FALSE(pack->quests.empty());
        EXPECT_EQ(pack->quests[0].counter, c.firstCounter);
        const auto stored = nlohmann::json::parse(Settings::GetString(ProfileManager::SettingsKey, ""));
        EXPECT_EQ(stored["ActiveQuests"]["level"], c.packLevel) << "the pack is saved";
    }
}

} // namespace
} // namespace wr
