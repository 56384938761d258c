/*
 * Checks how the camera follows the player's car and how it returns to the garage view. Each test
 * starts in the Menu state with a camera, a lamp and a controller, then sets the static follow
 * flags and the car's speed by hand and runs frames. The camera is compared with two markers on
 * the car, one for slow and one for fast driving. Game state changes are raised through
 * GameManager, as the controller reacts to them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Rendering.h"
#include "game/car/CameraController.h"
#include "game/car/CarFixture.h"
#include "game/state/GameManager.h"

namespace wr {
namespace {

// The car of CarFixture standing on the wall, and a camera with its spot light, in the Menu state.
class CameraControllerTest : public test::CarFixture {
protected:
    Camera* view = nullptr;
    Light* spot = nullptr;
    CameraController* controller = nullptr;

    void SetUp() override {
        CarFixture::SetUp();
        Steps(1); // on the wall
        GameObject& camera = GameObject::Create("Camera");
        view = &camera.AddComponent<Camera>();
        view->FieldOfView = 50;
        GameObject& lamp = GameObject::Create("Spot", &camera.GetTransform());
        spot = &lamp.AddComponent<Light>();
        // A start value other than 0, so the 0 that the tests find after the set-up shows that the
        // light was really switched off.
        spot->Intensity = 3;
        controller = &camera.AddComponent<CameraController>();
        controller->spotLight = spot->Self<Light>();
        // The menu opens last, when the field of view of 50 and the camera's pose are already in
        // place: they are the garage view that later returns must restore.
        GameManager::OnOpenMenu();
    }
    Transform& Cam() { return controller->GetTransform(); }
    glm::vec3 Slow() const { return car->CameraDirSlow->GetTransform().Position(); }
    glm::vec3 Fast() const { return car->CameraDirFast->GetTransform().Position(); }
    // The flags are static, so they belong to no single controller and are set without going
    // through a state change.
    void Follow(bool smooth) {
        CameraController::FollowTarget = true;
        CameraController::SmoothFollow = smooth;
    }
};

TEST_F(CameraControllerTest, MenuStopsFollowingAndPlayingTurnsSmoothingOn) {
    EXPECT_EQ(CameraController::Target(), car) << "set by the player set-up";
    EXPECT_EQ(spot->Intensity, 0.0f);
    Follow(true);
    GameManager::OnStartPlaying();
    EXPECT_TRUE(CameraController::SmoothFollow);
    GameManager::OnFinishPlaying();
    EXPECT_TRUE(CameraController::FollowTarget) << "the camera keeps following the crashed car";
    GameManager::ResetGameScene();
    EXPECT_FALSE(CameraController::FollowTarget);
    EXPECT_FALSE(CameraController::SmoothFollow);
}

TEST_F(CameraControllerTest, RigidFollowSitsBetweenTheMarkersBySpeed) {
    Follow(false);
    struct Case {
        float speed;
        float t;
    };
    // The blend is speed / 80, held at 1 from there on: 20 gives 0.25 and a field of view of
    // 51.25, while 80 and 90 both give the fast marker and 55.
    for (Case c : {Case{0, 0}, {20, 0.25f}, {40, 0.5f}, {80, 1}, {90, 1}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        A::speed(*car) = c.speed;
        Frames(1, 1.0 / 60.0);
        const glm::vec3 expected = glm::mix(Slow(), Fast(), c.t);
        EXPECT_NEAR(glm::distance(Cam().Position(), expected), 0.0f, 1e-4f);
        const glm::quat rotation = glm::slerp(car->CameraDirSlow->GetTransform().Rotation(),
                                              car->CameraDirFast->GetTransform().Rotation(), c.t);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped and 1 means equal.
        EXPECT_NEAR(std::abs(glm::dot(Cam().Rotation(), rotation)), 1.0f, 1e-5f);
        EXPECT_NEAR(view->FieldOfView, 50.0f * (1.0f + 0.1f * c.t), 1e-4f) << "up to 10 % wider";
    }
}

TEST_F(CameraControllerTest, SmoothFollowGlidesOntoTheMarkerWithoutOvershooting) {
    Follow(true);
    A::speed(*car) = 0; // the target is the slow marker itself
    Cam().SetPosition(Slow() + glm::vec3(0, 0, -10));
    const glm::vec3 offset0 = Cam().Position() - Slow();
    Frames(1, 1.0 / 60.0);
    // One critically damped step from rest: x = 40/60, e = 1 / (1 + x + 0.48x^2 + 0.235x^3), the
    // remaining offset is (1 + x) e = 0.8549 of the first.
    const float x = 40.0f / 60.0f;
    // With x = 0.667 this is 1.667 / 1.950, so about 8.55 of the 10 units remain after the first
    // frame.
    const float kept = (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    EXPECT_NEAR(glm::length(Cam().Position() - Slow()), kept * glm::length(offset0), 1e-3f);

    float previous = glm::length(Cam().Position() - Slow());
    for (int i = 0; i < 30; ++i) {
        Frames(1, 1.0 / 60.0);
        const glm::vec3 offset = Cam().Position() - Slow();
        EXPECT_LE(glm::length(offset), previous + 1e-5f);
        // A negative dot product with the first offset would put the camera on the far side of the
        // marker.
        EXPECT_GE(glm::dot(offset, offset0), -1e-6f) << "never past the marker";
        previous = glm::length(offset);
    }
    EXPECT_LT(previous, 0.01f) << "there within half a second";
}

TEST_F(CameraControllerTest, SpotLightFadesInWhileFollowingOnly) {
    Frames(30, 1.0 / 60.0);
    EXPECT_EQ(spot->Intensity, 0.0f) << "not following: untouched";
    Follow(false);
    Frames(20, 1.0 / 60.0);
    // 20 frames of 1/60 s at 12 per second add 4 to the 0 it started from; 25 more would make 9,
    // but the light stops at 8.
    EXPECT_NEAR(spot->Intensity, 4.0f, 1e-3f) << "12 per second";
    Frames(25, 1.0 / 60.0);
    EXPECT_EQ(spot->Intensity, 8.0f);
}

TEST_F(CameraControllerTest, WithoutFollowingOrATargetTheCameraIsLeftAlone) {
    const glm::vec3 away(3, 1, -50);
    Cam().SetPosition(away);
    Frames(5, 1.0 / 60.0);
    EXPECT_EQ(Cam().Position(), away);
    Follow(false);
    // Following stays switched on here, so it is the lack of a target alone that must keep the
    // camera and its field of view unchanged.
    CameraController::SetTarget(nullptr);
    Frames(5, 1.0 / 60.0);
    EXPECT_EQ(Cam().Position(), away);
    EXPECT_EQ(view->FieldOfView, 50.0f);
}

TEST_F(CameraControllerTest, EveryReturnToTheGarageGivesTheSameView) {
    // The garage view, as the scene set it before the first Menu entry (SetUp's).
    const glm::vec3 garage = Cam().Position();
    const glm::quat look = Cam().Rotation();
    // Repeated because an error could build up: if each run widened the view left by the last one,
    // 50 would become 55 and then 60.5.
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        GameManager::OnStartPlaying();
        // Comes after the start of play, which turns smoothing on. Rigid following puts the camera
        // right on the fast marker, so its position can be compared exactly.
        Follow(false);
        A::speed(*car) = 80;
        Frames(3, 1.0 / 60.0);
        ASSERT_NEAR(view->FieldOfView, 55.0f, 1e-4f) << "widened at full speed";
        ASSERT_EQ(Cam().Position(), Fast());
        GameManager::OnFinishPlaying();
        GameManager::ResetGameScene();
        EXPECT_EQ(view->FieldOfView, 50.0f);
        EXPECT_EQ(Cam().Position(), garage);
        EXPECT_NEAR(glm::abs(glm::dot(Cam().Rotation(), look)), 1.0f, 1e-6f);
        Frames(3, 1.0 / 60.0);
        EXPECT_EQ(view->FieldOfView, 50.0f) << "left alone in the garage";
    }
}

} // namespace
} // namespace wr
