/*
 * Checks how an obstacle is stood on the tube axis, how it turns and blinks, and how its broken
 * pieces are restored. The fixture builds a segment and an obstacle with a pivot, and layout data
 * is then written against the segment's pose. Turning and blinking are driven by global counters
 * which the tests set by hand before a physics step, since the obstacle reads them during that
 * step. The counters outlive a single test, so a test sets the one it depends on first.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/Rendering.h"
#include "engine/Shatter.h"
#include "engine/World.h"
#include "game/track/GlobalCounters.h"
#include "game/track/ObstacleController.h"

namespace wr {
namespace {

// The roll about the tube axis that a rotation amounts to, degrees in [0, 360).
float rollOf(const glm::quat& q) {
    // Follows where the down vector ends up: unrotated it gives atan2(0, 1) = 0, and a roll of 90
    // turns it to +x, giving atan2(1, 0) = 90.
    const glm::vec3 down = q * glm::vec3(0, -1, 0);
    float degrees = glm::degrees(std::atan2(down.x, -down.y));
    // atan2 answers within -180 to 180, so a roll of 270 arrives as -90 and is lifted by a full
    // turn.
    return degrees < 0 ? degrees + 360 : degrees;
}

struct ObstacleControllerTest : ::testing::Test {
    World world;
    GameObject& segment = GameObject::Create("content");
    GameObject& root = GameObject::Create("obstacle");
    ObstacleController& obstacle = root.AddComponent<ObstacleController>();
    GameObject& pivot = GameObject::Create("pivot", &root.GetTransform());

    ObstacleControllerTest() { obstacle.pivot = pivot.Handle(); }

    // The segment is posed before SetData because the obstacle is not parented to it and would not
    // follow a later move.
    void Place(float segmentZ, float segmentRoll, ObstacleData data) {
        segment.GetTransform().SetPosition({0, 0, segmentZ});
        segment.GetTransform().SetEulerAngles({0, 0, segmentRoll});
        obstacle.SetData(data, segment.GetTransform());
    }
    // A light group of `count` renderers under the pivot.
    std::vector<Ref<MeshRenderer>> Lamps(int count) {
        std::vector<Ref<MeshRenderer>> group;
        for (int i = 0; i < count; ++i)
            group.push_back(GameObject::Create("lamp", &pivot.GetTransform())
                                .AddComponent<MeshRenderer>()
                                .Self<MeshRenderer>());
        return group;
    }
};

TEST_F(ObstacleControllerTest, StandsOnTheAxisAtItsAnglePlusTheSegmentRoll) {
    // A leftover turn, as from an earlier use, which placing has to clear.
    pivot.GetTransform().SetLocalEulerAngles({0, 0, 77});
    // Expected depth is 600 + 35 = 635 and expected roll 100 + 30 = 130.
    Place(600, 100, {4, 35, 30, 0, 0});
    EXPECT_NEAR(glm::distance(root.GetTransform().Position(), glm::vec3(0, 0, 635)), 0, 1e-4);
    EXPECT_NEAR(rollOf(root.GetTransform().Rotation()), 130, 1e-3);
    EXPECT_EQ(pivot.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(root.GetTransform().Parent(), nullptr) << "not made a child of the segment";

    const ObstacleData back = obstacle.GetData();
    EXPECT_EQ(back.id, 0) << "the copy keeps its template id";
    EXPECT_EQ(back.zPosition, 35);
    EXPECT_EQ(back.zRotation, 30);
}

TEST_F(ObstacleControllerTest, TurnsWithTheSharedClockWhateverTheRoll) {
    // Relative to the segment this obstacle would stand at 250 + 60 = 310; neither number may
    // enter the angles expected below.
    Place(0, 250, {1, 10, 60, 90, 45});
    EXPECT_EQ(obstacle.zRotationSpeed, 90);
    EXPECT_EQ(obstacle.zRotationOffset, 45);
    // The pivot's world roll is offset + speed * counter: 45 + 90 * 0 = 45 here, 45 + 90 * 1 = 135
    // at the next step and 45 + 90 * 2.5 = 270 at the last.
    GlobalCounters::RotationCounter = 0.0f;
    world.PhysicsStep();
    EXPECT_NEAR(rollOf(pivot.GetTransform().Rotation()), 45, 1e-3) << "absolute: not the segment's roll";
    GlobalCounters::RotationCounter = 1.0f;
    world.PhysicsStep();
    EXPECT_NEAR(rollOf(pivot.GetTransform().Rotation()), 135, 1e-3);

    // A second obstacle with the same speed and offset in another segment is in the same phase.
    GameObject& other = GameObject::Create("other");
    auto& twin = other.AddComponent<ObstacleController>();
    GameObject& otherPivot = GameObject::Create("pivot", &other.GetTransform());
    twin.pivot = otherPivot.Handle();
    GameObject& elsewhere = GameObject::Create("content2");
    elsewhere.GetTransform().SetEulerAngles({0, 0, 13});
    // The twin differs in depth, segment roll and own angle and shares only speed and offset, so
    // equal rolls can come from nothing else.
    twin.SetData({1, 150, 200, 90, 45}, elsewhere.GetTransform());
    GlobalCounters::RotationCounter = 2.5f;
    world.PhysicsStep();
    EXPECT_NEAR(rollOf(otherPivot.GetTransform().Rotation()), rollOf(pivot.GetTransform().Rotation()), 1e-3);
    EXPECT_NEAR(rollOf(pivot.GetTransform().Rotation()), 270, 1e-3);
}

TEST_F(ObstacleControllerTest, AFixedObstacleKeepsItsPivotStill) {
    // With a speed of 0 the offset of 45 is ignored too, and the pivot keeps its identity
    // rotation.
    Place(0, 100, {1, 10, 30, 0, 45});
    GlobalCounters::RotationCounter = 3.0f;
    world.PhysicsStep();
    EXPECT_EQ(pivot.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(ObstacleControllerTest, BothLightGroupsBlinkTogether) {
    obstacle.lighting1 = Lamps(2);
    obstacle.lighting2 = Lamps(1);
    Place(0, 0, {1, 10, 0, 0, 0});
    // Flattens both groups into one list: the first two entries are the first group, the last is
    // the second. Pointers are used so that the groups are not copied.
    auto lit = [&] {
        std::vector<bool> on;
        for (auto* group : {&*obstacle.lighting1, &*obstacle.lighting2})
            for (auto& lamp : *group)
                on.push_back(lamp->Enabled());
        return on;
    };
    const std::vector<bool> allOn{true, true, true}, allOff{false, false, false};
    GlobalCounters::LightingTimer = 5.0f;
    world.PhysicsStep();
    EXPECT_EQ(lit(), allOn) << "the first step switches them on";
    GlobalCounters::LightingTimer = 5.59f;
    world.PhysicsStep();
    EXPECT_EQ(lit(), allOn);
    GlobalCounters::LightingTimer = 5.6f;
    world.PhysicsStep();
    EXPECT_EQ(lit(), allOff) << "off after 0.6 s";
    // The 0.6 s count from the last switch, not from the start: 5.0 on, 5.6 off, 6.2 on.
    GlobalCounters::LightingTimer = 6.2f;
    world.PhysicsStep();
    EXPECT_EQ(lit(), allOn);
}

TEST_F(ObstacleControllerTest, AnEmptySecondGroupStillBlinksTheFirst) {
    obstacle.lighting1 = Lamps(2);
    // Makes the second group present but empty, which differs from leaving it unset: blinking
    // needs both groups to be there, not both to have lamps.
    obstacle.lighting2.emplace();
    GlobalCounters::LightingTimer = 1.0f;
    world.PhysicsStep();
    EXPECT_TRUE((*obstacle.lighting1)[0]->Enabled());
    GlobalCounters::LightingTimer = 1.6f;
    world.PhysicsStep();
    EXPECT_FALSE((*obstacle.lighting1)[1]->Enabled());
}

TEST_F(ObstacleControllerTest, WithoutBothGroupsNothingIsSwitched) {
    obstacle.lighting1 = Lamps(1);
    (*obstacle.lighting1)[0]->SetEnabled(false);
    // The steps are more than 0.6 s apart and a first step would normally switch lamps on, so a
    // lamp that starts off and stays off has not been touched.
    for (float t : {0.0f, 0.7f, 1.4f}) {
        GlobalCounters::LightingTimer = t;
        world.PhysicsStep();
        EXPECT_FALSE((*obstacle.lighting1)[0]->Enabled());
    }
}

TEST_F(ObstacleControllerTest, ResetShowsHiddenPiecesAndReassemblesShatteredOnes) {
    GameObject& plain = GameObject::Create("block", &pivot.GetTransform());
    GameObject& breakable = GameObject::Create("breakable", &pivot.GetTransform());
    GameObject& chunk = GameObject::Create("chunk", &breakable.GetTransform());
    // Set before the Shatter is added, so this is the assembled pose that Reset has to bring back.
    chunk.GetTransform().SetLocalPosition({0.3f, 0.2f, 0});
    auto& shatter = breakable.AddComponent<Shatter>();
    obstacle.pieces = {plain.Handle(), breakable.Handle()};

    // Imitates a hit: the plain piece is hidden, the breakable one released and its chunk thrown
    // far from its place.
    plain.SetActive(false);
    shatter.Release();
    chunk.GetTransform().SetLocalPosition({4, 5, 6});
    obstacle.Reset();
    EXPECT_TRUE(plain.ActiveSelf());
    EXPECT_FALSE(shatter.IsReleased());
    EXPECT_EQ(chunk.GetTransform().LocalPosition(), glm::vec3(0.3f, 0.2f, 0));
    EXPECT_TRUE(breakable.ActiveSelf());
}

} // namespace
} // namespace wr
