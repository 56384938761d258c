#include <gtest/gtest.h>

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
        for (int i = 0; i < 100 && !PoolsManager::Initialized; ++i)
            world.Frame(0.05);
        ASSERT_TRUE(PoolsManager::Initialized);
        LoadGame();
    }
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
    ASSERT_GE(spawners.size(), 2u);
    EXPECT_FALSE(spawners[0]->Ready()) << "filled over the following physics steps";
    Steps(120);
    for (size_t i = 0; i < 2; ++i) {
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
    EXPECT_GT(TubeLevelGenerator::TubesCounter, static_cast<int>(spawners.size()))
        << "segments were recycled";
}

} // namespace
} // namespace wr
