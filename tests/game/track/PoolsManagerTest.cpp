/*
 * Checks how many copies the pools make of each template, how the work is spread over frames, and
 * how copies are lent out and taken back. Pool sizes come from the busiest layout in the
 * catalogue. Activating takes the copy at the front of a template's queue, and returning one hides
 * it, restores it and puts it at the back. The catalogue has to be complete before UseAssets,
 * which writes it out as data and starts the world, and the pools are built after that.
 */
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "game/track/BonusesAnimation.h"
#include "game/track/TrackFixture.h"

namespace wr {
namespace {

using test::Layout;

struct PoolsManagerTest : test::TrackFixture {
    // Busiest layouts: 30 coins in one, obstacle 1 four times in one, obstacle 2 three times in another;
    // a magnet in the second, a magnet and a Random slot in the third.
    void SetUp() override {
        // Only the catalogue is filled here; UseAssets is left to the tests so that one of them
        // can add a layout first.
        std::vector<test::Placed> coins30, coins10;
        for (int i = 0; i < 30; ++i)
            coins30.push_back({1, float(i)});
        for (int i = 0; i < 10; ++i)
            coins10.push_back({1, float(i)});
        coins10.push_back({2, 50});
        catalogue.Tubes = {Layout(1, {{1, 10}, {1, 20}, {1, 30}, {1, 40}, {2, 50}}, coins30),
                           Layout(2, {{1, 10}, {2, 20}, {2, 30}, {2, 40}}, coins10),
                           Layout(3, {}, {{2, 20}, {8, 60}})};
    }
};

TEST_F(PoolsManagerTest, EveryPoolHoldsTwiceTheBusiestLayoutOfItsTemplate) {
    UseAssets();
    // A Random slot may become any power-up, so it counts for each of them; the Random template itself
    // is never placed.
    const std::map<int, int> bonuses{{1, 60}, {2, 4}, {3, 2}, {4, 2}, {8, 0}};
    // Coins: 30 * 2 = 60. The third layout has a magnet plus a Random slot that may become one, so
    // (1 + 1) * 2 = 4. Nitro and shield occur only through that slot, 1 * 2 = 2 each.
    EXPECT_EQ(PoolsManager::CountMaxBonusesNumber(), bonuses);
    // The maximum over the layouts counts, not their sum: obstacle 1 appears 4 times and once,
    // giving 4 * 2 = 8. The unused obstacle 3 still gets an entry, with 0.
    EXPECT_EQ(PoolsManager::countMaxObstaclesNumber(), (std::map<int, int>{{1, 8}, {2, 6}, {3, 0}}));

    GameObject& pools = BuildPools();
    ASSERT_TRUE(PoolsManager::Initialized);
    for (const auto& [id, copies] : bonuses)
        EXPECT_EQ(PoolsManager::FreeBonuses(id), size_t(copies)) << "bonus " << id;
    EXPECT_EQ(PoolsManager::FreeObstacles(1), 8u);
    EXPECT_EQ(PoolsManager::FreeObstacles(2), 6u);

    // A ring of six segments fills all six at once: the pools cover it.
    PoolsManager::SegmentsCovered = 6;
    // The factor of two becomes six: 30 * 6 = 180 coins and (1 + 1) * 6 = 12 magnets.
    EXPECT_EQ(PoolsManager::CountMaxBonusesNumber(),
              (std::map<int, int>{{1, 180}, {2, 12}, {3, 6}, {4, 6}, {8, 0}}));
    EXPECT_EQ(PoolsManager::countMaxObstaclesNumber(), (std::map<int, int>{{1, 24}, {2, 18}, {3, 0}}));
    EXPECT_EQ(PoolsManager::FreeObstacles(3), 0u);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));

    // Pools and copies outlive the scene that made them.
    Ref<GameObject> copy = pools.GetTransform().GetChild(0)->Object().Handle();
    // The handle taken above would turn empty if the copy were destroyed with the scene; a frame
    // is run before it is checked.
    world->DestroySceneObjects();
    world->Frame(0);
    EXPECT_TRUE(copy);
    EXPECT_EQ(PoolsManager::FreeBonuses(1), 60u);
}

TEST_F(PoolsManagerTest, BuildsOneTemplatePerFrameAfterATenthOfASecond) {
    UseAssets();
    GameObject& pools = GameObject::Create("Pools");
    pools.AddComponent<PoolsManager>();
    // Adding the component builds nothing yet; the work is done by the frames that follow.
    EXPECT_FALSE(PoolsManager::Initialized);

    std::vector<size_t> added;
    size_t before = 0;
    double time = 0;
    for (int frame = 0; frame < 40 && !PoolsManager::Initialized; ++frame) {
        world->Frame(0.025);
        time += 0.025;
        size_t now = pools.GetTransform().ChildCount();
        // Recording starts with the first copies. From then on a frame that adds nothing is
        // recorded as 0, because a template without copies still takes a frame of its own.
        if (now != before || (time > 0.1 + 1e-9 && !added.empty()))
            added.push_back(now - before);
        EXPECT_TRUE(now == 0 || time > 0.1 - 1e-9) << "copies made before the first 0.1 s passed";
        before = now;
    }
    ASSERT_TRUE(PoolsManager::Initialized);
    // Coin, magnet, nitro, shield, random (none), then obstacles 1, 2 and the unused 3, one per frame;
    // the pools report ready in the frame after the last.
    EXPECT_EQ(added, (std::vector<size_t>{60, 4, 2, 2, 0, 8, 6, 0, 0}));
    // Copies wait in the pool switched off until they are lent.
    for (Transform* copy : pools.GetTransform().Children())
        EXPECT_FALSE(copy->Object().ActiveSelf()) << copy->Object().Name();
    // The animation gets the visual of every copy.
    EXPECT_EQ(BonusesAnimation::Bonuses().size(), 68u);
    // 60 + 4 + 2 + 2 = 68 pickups with one visual each. The marker is looked up on the visual
    // itself, so handing over a copy's root would fail.
    for (const Ref<GameObject>& visual : BonusesAnimation::Bonuses())
        EXPECT_NE(visual->GetComponent<PickupAnimationMarker>(), nullptr);
}

TEST_F(PoolsManagerTest, ALayoutWithAnUnknownObstacleStopsTheBuild) {
    // Id 9 has no template in the configuration. The layout is added before UseAssets so that it
    // is part of the written catalogue.
    catalogue.Tubes.push_back(Layout(4, {{9, 10}}, {}));
    UseAssets();
    // Caught by hand so that the message can be compared as well as the type.
    try {
        PoolsManager::countMaxObstaclesNumber();
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no obstacle for id 9");
    }
    // 60 frames of 0.05 s are far more than a complete build takes, so not being ready means the
    // build stopped. The failure ends up in the log and does not escape from the frame.
    BuildPools(60);
    EXPECT_FALSE(PoolsManager::Initialized);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no obstacle for id 9"));
}

// Starts each test with full pools, among them 8 copies of obstacle 1, 6 of obstacle 2, 60 coins,
// 4 magnets and 2 nitros, and a segment at the origin to place them against.
struct PoolQueuesTest : PoolsManagerTest {
    GameObject* segment = nullptr;
    void SetUp() override {
        PoolsManagerTest::SetUp();
        UseAssets();
        BuildPools();
        segment = &GameObject::Create("content");
    }
    GameObject* take(int id) {
        return PoolsManager::Activate(ObstacleData{id, 0, 0, 0, 0}, segment->GetTransform());
    }
};

TEST_F(PoolQueuesTest, CopiesComeAndGoFirstInFirstOut) {
    std::vector<GameObject*> taken;
    // Borrows all six copies, so the queue is empty and the next request has to fail.
    for (int i = 0; i < 6; ++i)
        taken.push_back(take(2));
    for (GameObject* copy : taken) {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->ActiveSelf());
    }
    EXPECT_EQ(PoolsManager::FreeObstacles(2), 0u);

    // Cleared so that the messages found below can only come from the requests made after this
    // point.
    Log::Clear();
    EXPECT_EQ(take(2), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Not enogh obstacles: id=2"));
    // Nitro has two copies, so the third request returns null and logs an error.
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(PoolsManager::Activate(BonusData{3, 0, 0}, segment->GetTransform()), nullptr);
    EXPECT_EQ(PoolsManager::Activate(BonusData{3, 0, 0}, segment->GetTransform()), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Not enogh bonuses: id=3"));

    // Returned out of order, they come back in the order they were returned.
    for (int i : {4, 1, 5})
        PoolsManager::DeactivateObstacle(2, *taken[size_t(i)]);
    EXPECT_FALSE(taken[4]->ActiveSelf());
    // The queue was empty before the returns, so it now holds exactly copies 4, 1 and 5.
    EXPECT_EQ(take(2), taken[4]);
    EXPECT_EQ(take(2), taken[1]);
    EXPECT_EQ(take(2), taken[5]);
}

TEST_F(PoolQueuesTest, ASecondReturnDoesNothing) {
    GameObject* a = take(1);
    GameObject* b = take(1);
    PoolsManager::DeactivateObstacle(1, *a);
    PoolsManager::DeactivateObstacle(1, *a);
    // 8 - 2 + 1 = 7; counting the second return as well would give 8.
    EXPECT_EQ(PoolsManager::FreeObstacles(1), 7u);
    PoolsManager::DeactivateObstacle(1, *b);
    // The six copies that were not borrowed stand ahead of a and b in the queue and have to be
    // drained first.
    for (int i = 0; i < 6; ++i)
        take(1);
    EXPECT_EQ(take(1), a);
    EXPECT_EQ(take(1), b);
    EXPECT_EQ(take(1), nullptr) << "a copy returned twice must not be lent twice";
}

TEST_F(PoolQueuesTest, AReturnedObstacleIsWholeAgain) {
    GameObject* copy = take(1);
    auto* controller = copy->GetComponent<ObstacleController>();
    GameObject* plain = controller->pieces[0].Get();
    auto* breakable = controller->pieces[1]->GetComponent<Shatter>();
    // Read before the release, while the chunk is still in its assembled place.
    const glm::vec3 chunkAt = breakable->Chunk(0)->GetTransform().LocalPosition();
    plain->SetActive(false);
    breakable->Release();
    breakable->ChunkBody(0)->AddImpulse({0, 0, 30});
    for (int i = 0; i < 5; ++i)
        world->PhysicsStep();
    // Makes sure the chunk has really moved; otherwise finding it in place after the return would
    // prove nothing.
    ASSERT_NE(breakable->Chunk(0)->GetTransform().LocalPosition(), chunkAt);

    PoolsManager::DeactivateObstacle(1, *copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(plain->ActiveSelf());
    EXPECT_FALSE(breakable->IsReleased());
    EXPECT_EQ(breakable->Chunk(0)->GetTransform().LocalPosition(), chunkAt);
}

TEST_F(PoolQueuesTest, ReturningAMagnetizedCoinTwiceCreditsItOnce) {
    CarBonusController& collector = PlayerCar({0, -4.7f, -10});
    GameObject* coin = PoolsManager::Activate(BonusData{1, 0, 0}, segment->GetTransform());
    ASSERT_NE(coin, nullptr);
    // Handed over 10 units away: the magnet-affected coin is pulled in, not collected yet.
    collector.Trigger(coin->GetComponentInChildren<BonusTakeTrigger>());
    EXPECT_EQ(collector.CoinsCollected(), 0);
    EXPECT_TRUE(coin->GetComponentInChildren<BonusTakeTrigger>()->Magnetized());

    // The first return credits the coin that was being pulled in; the second finds it already back
    // and must neither credit it again nor queue it twice, which would make 61 free.
    PoolsManager::DeactivateBonus(1, *coin);
    PoolsManager::DeactivateBonus(1, *coin);
    EXPECT_EQ(collector.CoinsCollected(), 1) << "the car is told once, and credits the pulled coin";
    EXPECT_EQ(PoolsManager::FreeBonuses(1), 60u);
    EXPECT_FALSE(coin->ActiveSelf());
}

TEST_F(PoolQueuesTest, APickupPlacedAgainStandsOnTheWallAgain) {
    GameObject* copy = PoolsManager::Activate(BonusData{2, 30, 0}, segment->GetTransform());
    auto* controller = copy->GetComponent<BonusController>();
    // The magnet pulled its pivot toward a car before it went back.
    controller->pivot->GetTransform().TranslateWorld({1, 2, -3});
    // Taking the pickup reports its type and also sends the copy back to the pool, so no separate
    // return is made here.
    EXPECT_EQ(controller->Take(), BonusType::Magnet);
    EXPECT_FALSE(copy->ActiveSelf());
    GameObject* again = PoolsManager::Activate(BonusData{2, 40, 0}, segment->GetTransform());
    // The returned copy queues behind the three other magnets, so it comes up at the fourth
    // request at the latest: the one above and up to three here.
    for (int i = 0; again != copy && i < 3; ++i)
        again = PoolsManager::Activate(BonusData{2, 40, 0}, segment->GetTransform());
    ASSERT_EQ(again, copy);
    // Placing resets the pivot to the wall and drops the pull of (1, 2, -3). The depth is then the
    // segment's 0 plus the new 40.
    EXPECT_EQ(controller->pivot->GetTransform().LocalPosition(), glm::vec3(0, -4.02f, 0));
    EXPECT_FLOAT_EQ(controller->pivot->GetTransform().Position().z, 40);
}

} // namespace
} // namespace wr
