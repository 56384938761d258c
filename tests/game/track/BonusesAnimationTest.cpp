/*
 * Checks how a pickup is stood on the tube wall and how one shared animation moves the visuals it
 * has been handed. The placement test writes layout data against a rolled segment and reads world
 * positions back. The animation tests build visuals under pivots, hand them over as one list and
 * then step the world in frames. Expected poses follow from game time alone for the bob and pulse,
 * while the spin phase also depends on z. The handover has to come before the frames, because a
 * visual outside the list stays where it is.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Rendering.h"
#include "engine/World.h"
#include "game/state/GameManager.h"
#include "game/track/BonusController.h"
#include "game/track/BonusesAnimation.h"

namespace wr {
namespace {

TEST(BonusControllerTest, APickupStandsOnTheWallAtItsAngle) {
    World world;
    GameObject& segment = GameObject::Create("content");
    GameObject& root = GameObject::Create("coin");
    auto& bonus = root.AddComponent<BonusController>();
    GameObject& pivot = GameObject::Create("pivot", &root.GetTransform());
    bonus.pivot = pivot.Handle();

    struct Case {
        float segmentRoll, zRotation;
        glm::vec3 pivotAt;
    };
    // The pivot's angle is the segment's roll plus the pickup's own: 0 + 0 is the bottom of the
    // wall, 60 + 30 = 90 the +x side and 100 + 80 = 180 the top, each 4.02 from the axis. Depth
    // adds up the same way, 20 + 30 = 50.
    for (const Case& c :
         {Case{0, 0, {0, -4.02f, 50}}, Case{60, 30, {4.02f, 0, 50}}, Case{100, 80, {0, 4.02f, 50}}}) {
        segment.GetTransform().SetPosition({0, 0, 20});
        segment.GetTransform().SetEulerAngles({0, 0, c.segmentRoll});
        bonus.SetData({1, 30, c.zRotation}, segment.GetTransform());
        EXPECT_NEAR(glm::distance(root.GetTransform().Position(), glm::vec3(0, 0, 50)), 0, 1e-4);
        EXPECT_NEAR(glm::distance(pivot.GetTransform().Position(), c.pivotAt), 0, 1e-4)
            << "roll " << c.segmentRoll << " + " << c.zRotation;
    }
    // The data comes back relative to the segment, 30 and 80 from the last case, and not as the
    // world values 50 and 180.
    const BonusData back = bonus.GetData();
    EXPECT_EQ(back.zPosition, 30);
    EXPECT_EQ(back.zRotation, 80);
}

// Visuals under pivots on the wall, as the pools hand them over.
struct BonusesAnimationTest : ::testing::Test {
    // Members are initialised in the order they are declared, so the world has to stay above the
    // objects created in it.
    World world;
    GameObject& animator = GameObject::Create("BonusesAnimation");
    BonusesAnimation& animation = animator.AddComponent<BonusesAnimation>();
    std::vector<GameObject*> visuals;

    // Frames that are not drawn leave the visuals alone, so each test starts with drawing switched
    // on.
    BonusesAnimationTest() { Application::SetFramesDrawn(true); }

    GameObject& Visual(float z) {
        GameObject& pivot = GameObject::Create("pivot");
        pivot.GetTransform().SetPosition({0, -4.02f, z});
        GameObject& visual = GameObject::Create("visual", &pivot.GetTransform());
        visuals.push_back(&visual);
        return visual;
    }
    void HandOver() {
        std::vector<Ref<GameObject>> refs;
        for (GameObject* v : visuals)
            refs.push_back(v->Handle());
        BonusesAnimation::SetBonuses(std::move(refs));
    }
    // Frames of 0.25 s until game time reaches `seconds`.
    void RunTo(double seconds) {
        // The target is an absolute game time, so RunTo(3.75) after RunTo(1.25) adds only 2.5 s.
        // The small margin keeps a rounding error in the clock from costing one frame too many.
        while (Time::GameTime() < seconds - 1e-9)
            world.Frame(0.25);
    }
};

TEST_F(BonusesAnimationTest, AllPickupsBobAndPulseInStep) {
    animation.rotationSpeedsInDegreePerSecond = glm::vec3(0.0f);
    GameObject& a = Visual(10);
    GameObject& b = Visual(95);
    HandOver();
    // A quarter of the 5 s cycle, where the sine is 1: y is 1 and the scale 1 + 0.5. At 3.75 s the
    // sine is -1, which gives -1 and 0.5. The two visuals stand 85 apart, half a turn of spin
    // phase, yet bob alike.
    RunTo(1.25);
    for (GameObject* v : {&a, &b}) {
        EXPECT_NEAR(v->GetTransform().LocalPosition().y, 1.0f, 1e-4);
        EXPECT_NEAR(v->GetTransform().LocalScale().x, 1.5f, 1e-4);
    }
    RunTo(3.75);
    for (GameObject* v : {&a, &b}) {
        EXPECT_NEAR(v->GetTransform().LocalPosition().y, -1.0f, 1e-4);
        EXPECT_NEAR(v->GetTransform().LocalScale().z, 0.5f, 1e-4);
    }
}

TEST_F(BonusesAnimationTest, TheSpinPhaseMakesOneTurnPer170UnitsOfZ) {
    // With no speed, only the phase taken from z is left in the rotation.
    animation.rotationSpeedsInDegreePerSecond = glm::vec3(0.0f);
    animation._animateYOffset = false; // keep the visuals at their z
    GameObject& half = Visual(85);
    GameObject& full = Visual(170);
    GameObject& twice = Visual(340);
    GameObject& quarter = Visual(42.5f);
    HandOver();
    world.Frame(0.1);
    // A quaternion and its negative are the same rotation, so equality shows as an absolute dot
    // product of 1. The angle is z / 170 * 360: 85 gives 180 degrees, 42.5 gives 90, and 170 and
    // 340 give whole turns.
    EXPECT_NEAR(std::abs(glm::dot(half.GetTransform().LocalRotation(), EulerRotation({0, 180, 0}))), 1, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(full.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0))), 1, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(twice.GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0))), 1, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(quarter.GetTransform().LocalRotation(), EulerRotation({0, 90, 0}))), 1,
                1e-5);

    // The spin adds up frame by frame on top of the phase; with rotationType 1 it is a world rotation.
    animation.rotationSpeedsInDegreePerSecond = glm::vec3(0, 0, 40);
    animation.rotationType = 1;
    half.GetTransform().Parent()->SetEulerAngles({0, 0, 30});
    world.Frame(0.25);
    world.Frame(0.25);
    // Two frames of 0.25 s at 40 degrees per second make 20. The parent's roll of 30 does not show
    // up, as it would if the spin were written as a local rotation.
    EXPECT_NEAR(std::abs(glm::dot(half.GetTransform().Rotation(), EulerRotation({0, 180, 20}))), 1, 1e-5);
}

TEST_F(BonusesAnimationTest, ZeroPeriodsHoldTheBaseScaleAndPosition) {
    animation.scaleCycleDuration = 0;
    animation.yOffsetCycleDuration = 0;
    animation.startScale = glm::vec3(2, 2, 2);
    GameObject& v = Visual(10);
    // All three axes are set, so the check below shows that x and z are written back to zero along
    // with y.
    v.GetTransform().SetLocalPosition({3, 3, 3});
    HandOver();
    RunTo(1.25);
    // Exact comparison also rules out a division by the zero period: a NaN equals nothing and
    // would fail here.
    EXPECT_EQ(v.GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_EQ(v.GetTransform().LocalPosition(), glm::vec3(0));
}

TEST_F(BonusesAnimationTest, InactiveVisualsAndTheMenuAreLeftAlone) {
    GameObject& shown = Visual(10);
    GameObject& pooled = Visual(20);
    // The pivot is switched off and not the visual itself, so being inactive through a parent has
    // to count. The offset of 7 is a marker that any write by the animation would replace.
    pooled.GetTransform().Parent()->Object().SetActive(false);
    pooled.GetTransform().SetLocalPosition({0, 7, 0});
    HandOver();
    RunTo(1.25);
    EXPECT_EQ(pooled.GetTransform().LocalPosition(), glm::vec3(0, 7, 0));
    EXPECT_NEAR(shown.GetTransform().LocalPosition().y, 1.0f, 1e-4);

    Application::SetFramesDrawn(false);
    // At 2.5 s the sine is back at 0, so a y still at 1 means nothing was written.
    RunTo(2.5);
    EXPECT_NEAR(shown.GetTransform().LocalPosition().y, 1.0f, 1e-4) << "frames no one draws leave it";
    Application::SetFramesDrawn(true);

    GameManager::OnOpenMenu();
    EXPECT_FALSE(animation.Enabled());
    RunTo(3.75);
    EXPECT_NEAR(shown.GetTransform().LocalPosition().y, 1.0f, 1e-4) << "in the menu the last pose stays";
    GameManager::OnStartPlaying();
    EXPECT_TRUE(animation.Enabled());
    GameManager::OnFinishPlaying();
    EXPECT_TRUE(animation.Enabled());
    world.Frame(0.25);
    // The rhythm follows game time and did not pause with the menu: 3.75 + 0.25 = 4 s, four fifths
    // of the cycle, or about -0.95.
    EXPECT_NEAR(shown.GetTransform().LocalPosition().y, std::sin(4.0 / 5.0 * 2 * 3.14159265358979), 1e-4);
}

TEST_F(BonusesAnimationTest, VisualsOutOfTheCamerasReachWaitAndComeIntoViewInStep) {
    GameObject& eye = GameObject::Create("Main Camera");
    eye.SetTag("MainCamera");
    // From z 50 a far clip of 100 reaches z 150, so the seen visual sits exactly on the limit and
    // still moves, while 200 lies past it and 20 behind the camera.
    eye.AddComponent<Camera>().FarClip = 100;
    eye.GetTransform().SetPosition({0, 0, 50});
    GameObject& seen = Visual(150);
    GameObject& beyond = Visual(200);
    GameObject& behind = Visual(20);
    for (GameObject* v : {&beyond, &behind})
        v->GetTransform().SetLocalPosition({0, 7, 0});
    HandOver();
    RunTo(1.25);
    EXPECT_NEAR(seen.GetTransform().LocalPosition().y, 1.0f, 1e-4);
    EXPECT_EQ(beyond.GetTransform().LocalPosition(), glm::vec3(0, 7, 0)) << "beyond the far clip";
    EXPECT_EQ(behind.GetTransform().LocalPosition(), glm::vec3(0, 7, 0)) << "behind the camera";

    // Moving on, the far one comes into reach and takes the pose the shared rhythm has reached, with the
    // spin phase of its z (50 units beyond the one seen all along).
    eye.GetTransform().SetPosition({0, 0, 150});
    RunTo(3.75);
    EXPECT_NEAR(beyond.GetTransform().LocalPosition().y, -1.0f, 1e-4);
    EXPECT_NEAR(beyond.GetTransform().LocalScale().x, 0.5f, 1e-4);
    // The dot product of two rotations is the cosine of half the angle between them; 50 / 170 of a
    // turn is about 106 degrees, so about 0.6. Comparing the two visuals cancels the spin they
    // share.
    EXPECT_NEAR(
        std::abs(glm::dot(beyond.GetTransform().LocalRotation(), seen.GetTransform().LocalRotation())),
        std::abs(glm::dot(EulerRotation({0, 50.0f / 170 * 360, 0}), glm::quat(1, 0, 0, 0))), 1e-4)
        << "the spin phase follows z";
}

TEST_F(BonusesAnimationTest, NothingToDoBeforeTheVisualsArrive) {
    GameObject& v = Visual(10);
    RunTo(1.25);
    EXPECT_EQ(v.GetTransform().LocalPosition(), glm::vec3(0));
}

} // namespace
} // namespace wr
