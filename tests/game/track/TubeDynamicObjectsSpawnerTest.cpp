/*
 * Checks how a spawner fills a track segment from a layout and later hands its pickups to the
 * player's car. Tests first load a small catalogue and build the pools, then Deserialize a layout
 * into a segment; physics steps place the objects, hand pickups over and decide when the segment
 * is ready. Clear ends a fill and gives the copies back. The catalogue and the pools are shared by
 * all segments of a test, so the layouts passed to Start also decide how many copies the segments
 * can compete for.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/track/TrackFixture.h"

namespace wr {
namespace {

using test::Layout;
using test::Placed;

struct SpawnerTest : test::TrackFixture {
    // The order matters: the layouts must be in the catalogue before the assets are loaded from
    // it, and the pools are sized from the loaded layouts. A failed ASSERT here leaves only Start,
    // so the calling test would still run on.
    void Start(std::vector<TubeData> tubes) {
        catalogue.Tubes = std::move(tubes);
        UseAssets();
        BuildPools();
        ASSERT_TRUE(PoolsManager::Initialized);
    }
};

TEST_F(SpawnerTest, PlacesOneObjectPerStepObstaclesFirst) {
    std::vector<Placed> coins;
    for (int i = 0; i < 10; ++i)
        coins.push_back({1, 30.0f + 5 * i});
    // Three obstacles and ten coins make 13 records, one for each step of the loop below.
    Start({Layout(1, {{1, 20}, {2, 60}, {1, 120}}, coins)});
    TubeDynamicObjectsSpawner& spawner = Segment(400, 100);
    EXPECT_TRUE(spawner.Ready()) << "nothing to place before the first fill";

    spawner.Deserialize(TubesData::Instance->Tubes[0]);
    auto* body = spawner.TubeObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(body->SharedMaterial, nullptr);
    EXPECT_TRUE(body->SharedMaterial->Name == "test_blue" || body->SharedMaterial->Name == "test_red");

    // Obstacles use up the first three steps, so at step 5 the counts are min(5, 3) = 3 obstacles
    // and 5 - 3 = 2 coins. Ready is read before each step and must still be false after the 13th,
    // because only the next step finds nothing left to place.
    for (int step = 1; step <= 13; ++step) {
        EXPECT_FALSE(spawner.Ready()) << "step " << step;
        world->PhysicsStep();
        EXPECT_EQ(spawner.ChildObstacles().size(), size_t(std::min(step, 3))) << "step " << step;
        EXPECT_EQ(spawner.ChildBonuses().size(), size_t(std::max(step - 3, 0))) << "step " << step;
    }
    EXPECT_FALSE(spawner.Ready());
    world->PhysicsStep();
    EXPECT_TRUE(spawner.Ready()) << "ready at the 14th step";

    // Placed once against the content root: 120 along it, on the axis, with the segment's roll.
    GameObject* third = spawner.ChildObstacles()[2].t.Get();
    EXPECT_EQ(spawner.ChildObstacles()[2].id, 1);
    // The segment stands at z 400 with a roll of 100, so a record at 120 ends up at z 520.
    EXPECT_NEAR(third->GetTransform().Position().z, 520, 1e-3);
    EXPECT_NEAR(third->GetTransform().EulerAngles().z, 100, 1e-3);
    EXPECT_NE(third->GetTransform().Parent(), &spawner.GetTransform()) << "copies stay under the pools";
}

TEST_F(SpawnerTest, ADryPoolSkipsTheRecordAndTheFillGoesOn) {
    // Obstacle 2 is used once in a layout: two copies. A third fill at once finds none.
    Start({Layout(1, {{2, 60}}, {{1, 10}}), Layout(2, {}, {{1, 10}, {1, 20}})});
    // Layout 2 is never placed; its two coins raise the coin pool to four copies, enough for one
    // coin in each of the three segments. Only obstacle 2, with two copies, runs short.
    std::vector<TubeDynamicObjectsSpawner*> segments{&Segment(0), &Segment(200), &Segment(400)};
    for (auto* s : segments)
        s->Deserialize(TubesData::Instance->Tubes[0]);
    PlaceAll(*segments[2]);
    EXPECT_EQ(segments[0]->ChildObstacles().size(), 1u);
    EXPECT_EQ(segments[1]->ChildObstacles().size(), 1u);
    EXPECT_EQ(segments[2]->ChildObstacles().size(), 0u);
    // The coin comes after the failed obstacle in the fill, so its presence proves that the
    // missing copy did not stop the rest.
    EXPECT_EQ(segments[2]->ChildBonuses().size(), 1u);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Not enogh obstacles: id=2"));
}

TEST_F(SpawnerTest, ARandomSlotIsDrawnAfreshAtEveryFill) {
    Start({Layout(1, {}, {{8, 50}, {1, 60}})});
    TubeDynamicObjectsSpawner& spawner = Segment(0);
    std::multiset<int> drawn;
    // Three power-ups share 60 draws, about 20 each if drawn evenly, so asking for more than 5
    // leaves wide room for chance. Clear comes first in each round to return the copies of the
    // round before; on the first round it has nothing to return.
    for (int fill = 0; fill < 60; ++fill) {
        spawner.Clear();
        spawner.Deserialize(TubesData::Instance->Tubes[0]);
        PlaceAll(spawner);
        ASSERT_EQ(spawner.ChildBonuses().size(), 2u);
        const auto& slot = spawner.ChildBonuses()[0];
        drawn.insert(slot.id);
        // The placed record and the copy's controller must agree on the drawn id, not on the 8
        // written in the layout.
        EXPECT_EQ(slot.t->GetComponent<BonusController>()->id, slot.id);
    }
    EXPECT_EQ(drawn.count(1) + drawn.count(8), 0u) << "never a coin, never the Random template";
    for (int id : {2, 3, 4})
        EXPECT_GT(drawn.count(id), 5u) << "power-up " << id;
    EXPECT_EQ(TubesData::Instance->Tubes[0].Bonuses[0].id, 8) << "the layout keeps its Random slot";
    EXPECT_EQ(PoolsManager::FreeBonuses(8), 0u) << "the Random template has no copies";
}

TEST_F(SpawnerTest, HandsOverInAWindowAroundTheCar) {
    struct Case {
        const char* what;
        bool magnet;
        float zRotation;  // of the pickup; the car stays at the bottom
        glm::vec3 offset; // car position minus the pickup's pivot
        bool handedOver;
    };
    // Without the magnet each axis must be closer than 1.5, so 1.4 on all three passes although
    // the straight distance is about 2.4. With the magnet only z counts, and it must be below 25.
    // A negative z offset means that the pickup is ahead of the car.
    const Case cases[] = {
        {"inside the square", false, 0, {1.4f, 1.4f, -1.4f}, true},
        {"behind the car", false, 0, {0, 0, 1.4f}, true},
        {"1.5 off in x", false, 0, {1.5f, 0, 0}, false},
        {"1.5 off in y", false, 0, {0, -1.5f, 0}, false},
        {"1.5 along z", false, 0, {0, 0, -1.5f}, false},
        {"across the tube, close in z", false, 180, {0, 0, -0.5f}, false},
        {"magnet, 24.9 ahead across the tube", true, 180, {0, 0, -24.9f}, true},
        {"magnet, 24.9 behind", true, 90, {0, 0, 24.9f}, true},
        {"magnet, 25 ahead", true, 0, {0, 0, -25.0f}, false},
    };
    Start({Layout(1, {}, {{1, 100, 0}}), Layout(2, {}, {{1, 100, 90}}), Layout(3, {}, {{1, 100, 180}})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TubeDynamicObjectsSpawner& spawner = Segment(0);
        // The three layouts differ only in the pickup's rotation: 0, 90 and 180 map to indices 0,
        // 1 and 2.
        const TubeData& tube = TubesData::Instance->Tubes[c.zRotation == 0 ? 0 : c.zRotation == 90 ? 1 : 2];
        spawner.Deserialize(tube);
        PlaceAll(spawner);
        ASSERT_EQ(spawner.ChildBonuses().size(), 1u);
        const glm::vec3 pivot = spawner.ChildBonuses()[0].t->GetTransform().GetChild(0)->Position();
        // For rotated pickups only the z offset is used, and the car stays at the bottom of the
        // tube, so x and y are far off on purpose.
        const glm::vec3 car = c.zRotation == 0 ? pivot + c.offset : glm::vec3(0, -4.7f, pivot.z + c.offset.z);
        CarBonusController& collector = PlayerCar(car);
        if (c.magnet)
            collector.ActivateMagnet(10);
        world->PhysicsStep();
        EXPECT_EQ(spawner.ChildBonuses()[0].taken, c.handedOver);
        // The pickup and the car must be gone before the next case, or they could take part in its
        // handover. The empty frame lets the destruction take effect.
        spawner.Clear();
        GameObject::Destroy(collector.GetComponentInParent<TubeCarController>()->Object());
        world->Frame(0);
    }
}

TEST_F(SpawnerTest, APickupIsHandedOverOnceAndClearReturnsEverything) {
    Start({Layout(1, {{1, 50}}, {{1, 100}, {3, 101}, {1, 150}})});
    TubeDynamicObjectsSpawner& spawner = Segment(0);
    spawner.Deserialize(TubesData::Instance->Tubes[0]);
    PlaceAll(spawner);
    // The car sits on the first coin and next to the nitro (watched: not within 2 units).
    const glm::vec3 coin = spawner.ChildBonuses()[0].t->GetTransform().GetChild(0)->Position();
    CarBonusController& collector = PlayerCar(coin + glm::vec3(0, 0, 0.5f));
    // Several steps with the car in place would count the coin again if a taken pickup could be
    // handed over twice.
    for (int i = 0; i < 5; ++i)
        world->PhysicsStep();
    EXPECT_EQ(collector.CoinsCollected(), 1);
    EXPECT_TRUE(spawner.ChildBonuses()[0].taken);
    EXPECT_TRUE(spawner.ChildBonuses()[1].taken);
    EXPECT_FALSE(spawner.ChildBonuses()[2].taken);
    EXPECT_FALSE(spawner.ChildBonuses()[0].t->ActiveSelf()) << "the collected coin is back in its pool";
    // Two coins in the layout give four copies: two were placed and one has come back, which
    // leaves three free.
    EXPECT_EQ(PoolsManager::FreeBonuses(1), 3u);

    spawner.Clear();
    EXPECT_TRUE(spawner.ChildBonuses().empty());
    EXPECT_TRUE(spawner.ChildObstacles().empty());
    // Clear returns the untouched coin but must not return the collected one again, so the count
    // is 4 and not 5. The nitro was taken but still comes back here.
    EXPECT_EQ(PoolsManager::FreeBonuses(1), 4u);
    EXPECT_EQ(PoolsManager::FreeBonuses(3), 2u);
    EXPECT_EQ(PoolsManager::FreeObstacles(1), 2u);
    EXPECT_EQ(collector.CoinsCollected(), 1);
}

TEST_F(SpawnerTest, WithoutAPlayerCarNothingIsHandedOver) {
    // The pickup lies at z 0 and the step runs without a car, so the handover has to cope with a
    // missing player.
    Start({Layout(1, {}, {{1, 0}})});
    TubeDynamicObjectsSpawner& spawner = Segment(0);
    spawner.Deserialize(TubesData::Instance->Tubes[0]);
    PlaceAll(spawner);
    world->PhysicsStep();
    EXPECT_FALSE(spawner.ChildBonuses()[0].taken);
}

} // namespace
} // namespace wr
