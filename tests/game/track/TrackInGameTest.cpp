/*
 * Runs the track inside the whole game, with pools, scenes and car together. The fixture builds
 * the pools before it loads the game scene, because the spawners in that scene fill their segments
 * from those pools. One test then follows a single world from the menu into a run. The other boots
 * a separate world for each seed and measures how far the nearest placed object is from the start
 * car. Both find the spawners through Spawners(), which reads the current world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Content.h"
#include "content/InitializationScene.h"
#include "engine/Scene.h"
#include "engine/World.h"
#include "game/GameFixture.h"
#include "game/car/CarBonusController.h"
#include "game/track/BonusesAnimation.h"
#include "game/track/ObstacleController.h"
#include "game/track/PoolsManager.h"
#include "game/track/TubeDynamicObjectsSpawner.h"
#include "game/track/TubeLevelGenerator.h"

namespace wr {
namespace {

// The game scene over pools built as the boot builds them.
struct TrackInGameTest : test::GameFixture {
    void SetUp() override {
        GameObject::Create("Pools").AddComponent<PoolsManager>();
        // Ends as soon as the pools report themselves built. The cap of 100 frames at 0.05 s, 5 s
        // of game time, turns a stuck build into a failed assertion instead of a hang.
        for (int i = 0; i < 100 && !PoolsManager::Initialized; ++i)
            world.Frame(0.05);
        ASSERT_TRUE(PoolsManager::Initialized);
        LoadGame();
    }
    // Static and based on World::Current(), so TrackStartTest can call it for a world of its own.
    // The result follows the order of the world's object list, and the first test relies on entry
    // 0 being the segment where the car starts.
    static std::vector<TubeDynamicObjectsSpawner*> Spawners() {
        std::vector<TubeDynamicObjectsSpawner*> out;
        for (const auto& object : World::Current().Objects())
            if (auto* s = object->GetComponent<TubeDynamicObjectsSpawner>())
                out.push_back(s);
        return out;
    }
};

TEST_F(TrackInGameTest, TheRingIsFilledFromThePoolsAndThePickupsAnimateDuringARun) {
    std::vector<TubeDynamicObjectsSpawner*> spawners = Spawners();
    ASSERT_GE(spawners.size(), 3u);
    EXPECT_FALSE(spawners[0]->Ready()) << "filled over the following physics steps";
    Steps(120);
    EXPECT_TRUE(spawners[0]->ChildObstacles().empty() && spawners[0]->ChildBonuses().empty())
        << "the first segment, where the car starts, is the run-up";
    for (size_t i = 1; i < 3; ++i) {
        TubeDynamicObjectsSpawner& s = *spawners[i];
        EXPECT_TRUE(s.Ready());
        EXPECT_FALSE(s.ChildObstacles().empty());
        EXPECT_FALSE(s.ChildBonuses().empty());
        const float origin = s.GetTransform().Position().z;
        for (const auto& o : s.ChildObstacles()) {
            const float z = o.t->GetTransform().Position().z;
            EXPECT_TRUE(z >= origin && z <= origin + 200) << z << " outside the segment at " << origin;
            EXPECT_TRUE(o.t->ActiveInHierarchy());
        }
    }

    // The car has a collector, the pickups' animation runs during the run.
    TubeCarController* car = Car();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetComponentInChildren<CarBonusController>(), nullptr);
    BonusesAnimation* animation = FindObjectOfType<BonusesAnimation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(animation->Enabled()) << "still in the menu";
    Menu().onClick_play();
    EXPECT_TRUE(animation->Enabled());
    RunUntil([&] { return !Car()->modelOnly; }, 10);
    ASSERT_FALSE(Car()->modelOnly);

    Run(8);
    // The counter already includes the segments of the fresh ring, so only a value above their
    // number proves that one was moved ahead.
    EXPECT_GT(TubeLevelGenerator::TubesCounter, static_cast<int>(spawners.size()))
        << "segments were recycled";
}

// The start of a run over the shipped layouts, booted as the game boots, for many seeds: the garage car
// stands at z 0 and nothing of the first fills lies behind it (in the garage view) or in the 100 units
// ahead, which the car covers in its first five seconds.
TEST(TrackStartTest, TheGarageViewAndTheCarsFirstSecondsAreClear) {
    std::string crowded;
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        WorldOptions options;
        options.Seed = seed;
        World world(std::move(options));
        RegisterContent();
        world.Scenes().LoadScene(content::InitializationSceneName);
        for (int i = 0; i < 400 && !(world.Scenes().ActiveScene() == content::GameSceneName &&
                                     TubeCarController::Player->Get());
             ++i)
            world.Tick(1.0 / 60);
        TubeCarController* car = TubeCarController::Player->Get();
        ASSERT_NE(car, nullptr) << "seed " << seed;
        std::vector<TubeDynamicObjectsSpawner*> spawners = TrackInGameTest::Spawners();
        // Filling goes on after the scene is up, so up to 600 ticks (10 s) are allowed. A spawner
        // still busy after that fails the assertion below.
        for (int i = 0;
             i < 600 && !std::all_of(spawners.begin(), spawners.end(), [](auto* s) { return s->Ready(); });
             ++i)
            world.Tick(1.0 / 60);
        const float carZ = car->GetTransform().Position().z;
        // The distance is signed: an object behind the car gives a negative value and so also
        // counts as too close. With no objects at all, the start value stays and the seed passes.
        // An object at 87.6 with the car at 0 is reported as 87.
        float nearest = 1e9f;
        for (TubeDynamicObjectsSpawner* spawner : spawners) {
            ASSERT_TRUE(spawner->Ready());
            for (const auto* list : {&spawner->ChildObstacles(), &spawner->ChildBonuses()})
                for (const auto& placed : *list)
                    nearest = std::min(nearest, placed.t->GetTransform().Position().z - carZ);
        }
        if (nearest < 100)
            crowded += " " + std::to_string(seed) + " (" + std::to_string(int(std::floor(nearest))) + ")";
    }
    // Crowded seeds are gathered first and compared once, so one failure lists them all.
    EXPECT_EQ(crowded, "") << "seeds (nearest object ahead of the start car)";
}

} // namespace
} // namespace wr
