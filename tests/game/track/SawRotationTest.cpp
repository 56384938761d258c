/*
 * Checks that SawRotation turns its holder and a blade by the same world rotation in each physics
 * step. A blade below the holder is carried along and then turned itself, so it ends up with twice
 * the holder's angle. The blade is either the one assigned or a child found by the component, and
 * without one the holder stands still as well.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/World.h"
#include "game/track/SawRotation.h"

namespace wr {
namespace {

// True when the two rotations turn every vector the same way.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    // The dot product is the cosine of half the angle between the rotations, so this limit accepts
    // a difference of about half a degree. The absolute value treats a quaternion and its negative
    // as equal.
    if (std::abs(glm::dot(a, b)) > 1 - 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "angles " << glm::degrees(glm::angle(a)) << " and " << glm::degrees(glm::angle(b));
}

glm::quat aboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

struct SawRotationTest : ::testing::Test {
    World world;
    GameObject& arm = GameObject::Create("arm");
    GameObject& holder = GameObject::Create("saw_holder", &arm.GetTransform());
    GameObject& blade = GameObject::Create("saw_blade", &holder.GetTransform());
    SawRotation& saw = holder.AddComponent<SawRotation>();
};

TEST_F(SawRotationTest, BladeTurnsAtTwiceTheHolderRate) {
    for (int i = 0; i < 5; ++i)
        world.PhysicsStep();
    // 360 degrees per second over five steps of 0.02 s.
    EXPECT_TRUE(SameRotation(holder.GetTransform().Rotation(), aboutZ(36)));
    // Each step turns by 360 * 0.02 = 7.2 degrees. The blade gets 36 from its holder and 36 of its
    // own, and only the latter shows in its local rotation.
    EXPECT_TRUE(SameRotation(blade.GetTransform().Rotation(), aboutZ(72)));
    EXPECT_TRUE(SameRotation(blade.GetTransform().LocalRotation(), aboutZ(36)));
}

TEST_F(SawRotationTest, TurnsAboutTheWorldAxesWhateverTheHolderPose) {
    arm.GetTransform().SetEulerAngles(glm::vec3(0, 0, 90));
    saw.rotationVector = glm::vec3(50, 0, 0);
    const glm::quat start = holder.GetTransform().Rotation();
    // One step at 50 degrees per second is 1 degree. Multiplying it in front of the start pose
    // turns about the world x axis; behind it, the turn would follow the arm's 90 degree roll.
    const glm::quat turn = glm::angleAxis(glm::radians(1.0f), glm::vec3(1, 0, 0));
    world.PhysicsStep();
    world.PhysicsStep();
    EXPECT_TRUE(SameRotation(holder.GetTransform().Rotation(), turn * turn * start));
    EXPECT_TRUE(SameRotation(blade.GetTransform().Rotation(), turn * turn * turn * turn * start));
}

TEST_F(SawRotationTest, AnExplicitBladeNeedNotBeAChild) {
    GameObject& other = GameObject::Create("other_blade");
    // An assigned blade replaces the child, which then gets just the 7.2 degrees of its holder.
    // The other blade has no turning parent, so it gets one share as well.
    saw.saw = other.Handle();
    world.PhysicsStep();
    EXPECT_TRUE(SameRotation(other.GetTransform().Rotation(), aboutZ(7.2f)));
    EXPECT_TRUE(SameRotation(blade.GetTransform().Rotation(), aboutZ(7.2f)))
        << "the child only follows its holder";
}

// Builds its own world because the fixture always creates a blade.
TEST(SawRotationAlone, WithoutABladeNothingTurns) {
    World world;
    GameObject& holder = GameObject::Create("saw_holder");
    holder.AddComponent<SawRotation>();
    world.PhysicsStep();
    EXPECT_TRUE(SameRotation(holder.GetTransform().Rotation(), glm::quat(1, 0, 0, 0)));
    GameObject& blade = GameObject::Create("saw_blade", &holder.GetTransform());
    // The search is repeated while no blade is known, so the child is found in this step and both
    // turn at once: 7.2 degrees for the holder, 14.4 for the blade.
    world.PhysicsStep();
    EXPECT_TRUE(SameRotation(holder.GetTransform().Rotation(), aboutZ(7.2f)))
        << "a blade added later is found";
    EXPECT_TRUE(SameRotation(blade.GetTransform().Rotation(), aboutZ(14.4f)));
}

} // namespace
} // namespace wr
