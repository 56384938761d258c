/*
 * Checks the endless track: a fixed ring of segments, 200 apart, in which a segment the player
 * leaves is moved beyond the farthest one. Most tests call a segment's leave trigger directly with
 * a chosen collider and then compare positions, the fill counter and the last position. The final
 * test drives a real run, so physics fires the triggers. Each test starts from a freshly loaded
 * game, because the counter and the player reference are static state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/TubeSegmentTemplate.h"
#include "engine/Physics.h"
#include "game/GameFixture.h"
#include "game/state/GameManager.h"
#include "game/track/TubeController.h"
#include "game/track/TubeLeaveTrigger.h"
#include "game/track/TubeLevelGenerator.h"

namespace wr {
namespace {

class TubeRingTest : public test::GameFixture {
protected:
    void SetUp() override { LoadGame(); }

    static TubeLevelGenerator& Ring() { return *FindObjectOfType<TubeLevelGenerator>(); }
    static TubeController& Segment(int i) { return *Ring().tubes[size_t(i)].Get(); }
    static float Z(int i) { return Segment(i).GetTransform().Position().z; }
    // The trigger sits on a child of the segment, so it is searched for downwards. Calling it
    // directly recycles a segment without driving there.
    static TubeLeaveTrigger& Trigger(int i) {
        return *Segment(i).Object().GetComponentInChildren<TubeLeaveTrigger>();
    }
    static Collider& CarCollider() { return *Car()->GetComponent<Collider>(); }
    static int Count() { return static_cast<int>(Ring().tubes.size()); }

    // A fresh ring has index order equal to z order. With six segments the origins run from 0 to
    // 1000, the counter is 6 and the last position is 1000.
    void ExpectFreshRing() {
        for (int i = 0; i < Count(); ++i) {
            SCOPED_TRACE("segment " + std::to_string(i));
            const glm::vec3 p = Segment(i).GetTransform().Position();
            EXPECT_EQ(p, glm::vec3(0.0f, 0.0f, 200.0f * float(i)));
            EXPECT_EQ(Segment(i).Index(), i);
            // A roll about the axis by a whole number of degrees, 0..359, and nothing else.
            const glm::vec3 euler = Segment(i).GetTransform().EulerAngles();
            EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
            EXPECT_NEAR(euler.y, 0.0f, 1e-3f);
            EXPECT_NEAR(euler.z, std::round(euler.z), 2e-3f);
            EXPECT_LT(std::round(euler.z), 360.0f);
        }
        EXPECT_EQ(TubeLevelGenerator::TubesCounter, Count());
        EXPECT_FLOAT_EQ(Ring().LastTubePosition(), 200.0f * float(Count() - 1));
    }
};

TEST_F(TubeRingTest, MenuEntryBuildsTheRingFromZero) {
    ASSERT_GE(Count(), 6);
    ExpectFreshRing();
}

// With six segments the last origin is 1000, so segment 0 goes to 1200 and the counter to 7. Its
// second trigger sends it to 1400, and segment 1 then goes to 1600. Each move starts from the last
// position handed out, not from the segment's own index.
TEST_F(TubeRingTest, PlayerLeavingASegmentMovesItBeyondTheFarthest) {
    const int n = Count();
    Trigger(0).OnTriggerEnter(CarCollider());
    EXPECT_FLOAT_EQ(Z(0), 200.0f * float(n));
    EXPECT_EQ(TubeLevelGenerator::TubesCounter, n + 1);
    EXPECT_FLOAT_EQ(Ring().LastTubePosition(), 200.0f * float(n));

    // The same segment again, before any other: a further 200 ahead.
    Trigger(0).OnTriggerEnter(CarCollider());
    EXPECT_FLOAT_EQ(Z(0), 200.0f * float(n + 1));
    EXPECT_EQ(TubeLevelGenerator::TubesCounter, n + 2);
    Trigger(1).OnTriggerEnter(CarCollider());
    EXPECT_FLOAT_EQ(Z(1), 200.0f * float(n + 2));
    EXPECT_FLOAT_EQ(Ring().LastTubePosition(), 200.0f * float(n + 2));
    for (int i = 2; i < n; ++i)
        EXPECT_FLOAT_EQ(Z(i), 200.0f * float(i)) << "the others stay";
}

// The three colliders cover one near miss each: the right tag on a child, a full car that is not
// the player's, and no tag at all. Neither the tag nor the car type alone may be enough to move a
// segment.
TEST_F(TubeRingTest, OnlyThePlayersOwnColliderRecyclesASegment) {
    TubeCarController& player = *Car();
    // The car's pickup sensor and the like: a child collider carrying the tag.
    GameObject& sensor = GameObject::Create("Sensor", &player.GetTransform());
    sensor.SetTag("Player");
    SphereCollider& childCollider = sensor.AddComponent<SphereCollider>(2.0f);
    // Another car built the same way, not the player's (a bot).
    GameObject* other = GameObject::Instantiate("Cars/car_2");
    ASSERT_NE(other, nullptr);
    // Anything else.
    GameObject& thing = GameObject::Create("Thing");
    BoxCollider& untagged = thing.AddComponent<BoxCollider>();

    for (Collider* c : {static_cast<Collider*>(&childCollider), other->GetComponent<Collider>(),
                        static_cast<Collider*>(&untagged)})
        Trigger(0).OnTriggerEnter(*c);
    // The collider is fetched while the player is still set, since CarCollider goes through Car().
    // The trigger then sees a genuine car collider with no player to compare it to.
    Collider& own = CarCollider();
    TubeCarController::Player = Ref<TubeCarController>();
    PlayerCar::Instance = Ref<PlayerCar>();
    Trigger(0).OnTriggerEnter(own); // no player car at all
    // One check at the end covers all four calls, because any recycle would have raised the
    // counter and moved segment 0.
    ExpectFreshRing();
}

TEST_F(TubeRingTest, MenuEntryDuringARunPutsTheRingBack) {
    // Four recycles put segments 0 to 3 behind the others and raise the counter by 4, so the reset
    // has real changes to undo.
    for (int i = 0; i < 4; ++i)
        Trigger(i).OnTriggerEnter(CarCollider());
    GameManager::OnStartPlaying();
    GameManager::ResetGameScene();
    ExpectFreshRing();
}

TEST_F(TubeRingTest, DrivingCarRecyclesEverySegmentItLeavesBehind) {
    Menu().onClick_play();
    // The car does not drive at once after the click; the 40 seconds are counted from the moment
    // it stops being only a model.
    RunUntil([] { return !Car()->modelOnly; }, 5.0);
    Run(40.0);
    const float carZ = Car()->GetTransform().Position().z;
    ASSERT_GT(carZ, 800.0f) << "about 40 s at 20..28 units/s";
    EXPECT_GT(TubeLevelGenerator::TubesCounter, Count());

    // After recycling, index order no longer matches z order, so the origins are sorted before the
    // gaps are measured. A doubled or skipped place would show as a gap other than 200.
    std::vector<float> origins;
    for (int i = 0; i < Count(); ++i)
        origins.push_back(Z(i));
    std::sort(origins.begin(), origins.end());
    for (size_t i = 1; i < origins.size(); ++i)
        EXPECT_FLOAT_EQ(origins[i] - origins[i - 1], 200.0f) << "one unbroken row";
    EXPECT_FLOAT_EQ(origins.back(), Ring().LastTubePosition());
    // Nothing is left behind the car beyond its leave trigger; the car is inside the row.
    EXPECT_GT(origins.front() + content::LeaveTriggerZ + 4.0f, carZ);
    EXPECT_LT(origins.front() - 100.0f, carZ);
    // Each recycle is one fill: the counter tells how many triggers the car has passed.
    const int passed = static_cast<int>(std::floor((carZ - content::LeaveTriggerZ) / 200.0f)) + 1;
    EXPECT_NEAR(TubeLevelGenerator::TubesCounter - Count(), passed, 1);
}

} // namespace
} // namespace wr
