/*
 * Checks how the car's visible parts move between physics steps: wheels, steering, body lean,
 * nitro flames and the descent from the garage to the tube. Inputs and timers are written straight
 * into the car, then frames of a chosen length are run, so each expected angle can be worked out
 * from the frame time. A physics step or Go comes first where the car has to be started.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/car/CarFixture.h"

namespace wr {
namespace {

using TubeCarAnimationTest = test::CarFixture;

// The size in degrees of the one rotation that leads from a to b. Both steps normalize, so that
// drift in a quaternion's length does not distort the angle.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

TEST_F(TubeCarAnimationTest, WheelsSpinFrontWheelsSteerAndTheBodyLeansWithTheInput) {
    Steps(1); // started, on the wall
    A::steerInput(*car) = 1;
    Transform& rear = car->wheels[3]->GetTransform();
    Transform& frontPivot = car->fWheels[0]->GetTransform();
    Transform& body = car->carBody->GetTransform();
    Transform& container = car->carBodyContainer->GetTransform();
    const glm::quat rearBefore = rear.LocalRotation();

    Frames(1, 0.05);
    // -3000 degrees per second about the wheel's own x axis, whatever the speed.
    const glm::quat spun = rearBefore * glm::angleAxis(glm::radians(-150.0f), glm::vec3(1, 0, 0));
    EXPECT_LT(angleBetween(rear.LocalRotation(), spun), 1e-2f);
    // Factor 0.05 x 20 = 1: the front wheels reach 10 degrees of steering at once.
    EXPECT_LT(angleBetween(frontPivot.LocalRotation(), EulerRotation({0, 10, 0})), 1e-2f);
    // Factor 0.05 x 8 = 0.4 of the way to a 4 degree yaw and a 4 degree roll.
    EXPECT_NEAR(body.LocalEulerAngles().y, 1.6f, 1e-2f);
    EXPECT_NEAR(container.LocalEulerAngles().z, 1.6f, 1e-2f);

    // 0.2 x 8 = 1.6 is past 1, so the lean lands on its target. Without the clamp, 1.6 degrees
    // plus 1.6 times the remaining 2.4 would overshoot to 5.44.
    Frames(1, 0.2);
    EXPECT_NEAR(body.LocalEulerAngles().y, 4.0f, 1e-2f);
    EXPECT_NEAR(container.LocalEulerAngles().z, 4.0f, 1e-2f);
}

TEST_F(TubeCarAnimationTest, ABodyTurnedAroundRollsTheOtherWay) {
    // A model that faces backward in its template (yaw above 90) rolls with the opposite sign.
    GameObject* made = GameObject::Instantiate("Cars/car_2");
    TubeCarController& other = *made->GetComponent<TubeCarController>();
    other.carBody->GetTransform().SetLocalEulerAngles({0, 180, 0});
    other.Go();
    Steps(1);
    A::steerInput(other) = 1;
    Frames(1, 0.2);
    // The yaw lean is added to the model's own 180 degrees and keeps its sign. The roll is -4,
    // which reads as 356 because the angles are reported from 0 to 360.
    EXPECT_NEAR(other.carBody->GetTransform().LocalEulerAngles().y, 184.0f, 1e-2f);
    EXPECT_NEAR(other.carBodyContainer->GetTransform().LocalEulerAngles().z, 356.0f, 1e-2f);
}

TEST_F(TubeCarAnimationTest, NitroFlamesFollowTheNitroTimer) {
    Steps(1);
    GameObject& flames = *car->nitroParticles.Get();
    EXPECT_FALSE(flames.ActiveSelf()) << "off before the first frame";
    // Far longer than the 0.02 s frame that follows, so the timer is still running when the flames
    // are checked.
    A::nitroTimer(*car) = 0.5f;
    Frames(1, 0.02);
    EXPECT_TRUE(flames.ActiveSelf());
    A::nitroTimer(*car) = 0;
    Frames(1, 0.02);
    EXPECT_FALSE(flames.ActiveSelf());
}

class GoToStartPositionTest : public test::GameFixture {};

TEST_F(GoToStartPositionTest, TheCarLeavesTheCarouselSpeedingUpAndLandsOnTheBottom) {
    GameObject& spawner = GameObject::Create("Spawner");
    spawner.GetTransform().SetPosition({0.0f, -2.0f, 30.0f});
    GameObject* made = GameObject::Instantiate("Cars/car_1", &spawner.GetTransform());
    TubeCarController& car = *made->GetComponent<TubeCarController>();
    car.InitializePlayer();
    car.modelOnly = true;
    world.Frame(0.01);

    RoutineHandle descent = car.StartRoutine(car.GoToStartPosition());
    EXPECT_EQ(car.GetTransform().Parent(), nullptr) << "detached at once, keeping its place";
    EXPECT_EQ(car.GetTransform().Position(), glm::vec3(0.0f, -2.0f, 30.0f));

    std::vector<float> heights;
    int frames = 0;
    // The cap of 200 frames, 2 s, turns a descent that never ends into a failed assertion instead
    // of a hang.
    while (descent.IsRunning() && frames < 200) {
        world.Frame(0.01);
        heights.push_back(car.GetTransform().Position().y);
        ++frames;
    }
    ASSERT_FALSE(descent.IsRunning());
    // lerp = 0.05 t + 2.5 t^2 reaches 1 after about 0.62 s.
    EXPECT_GE(frames, 60);
    // 0.62 s is about 62 frames of 0.01 s; the range leaves a few frames for where the routine
    // starts and stops.
    EXPECT_LE(frames, 66);
    for (size_t i = 3; i < heights.size(); ++i)
        EXPECT_GT(heights[i - 2] - heights[i - 1], -1e-6f) << "never climbs";
    // The formula's rate is 0.05 + 5t: about 0.6 near frame 11 and 2.6 near frame 51, a ratio
    // above 4, so a factor of 3 leaves a margin.
    EXPECT_GT(heights[50] - heights[51], 3 * (heights[10] - heights[11])) << "speeds up";
    const glm::vec3 end = car.GetTransform().Position();
    EXPECT_GT(end.y, -4.7f) << "the last move stops short of the wall";
    EXPECT_LT(end.y, -4.4f);
    EXPECT_FLOAT_EQ(end.z, 30.0f);

    car.Go();
    // The descent ends slightly above the wall, and the height only becomes exact when a physics
    // step places the started car on it.
    world.PhysicsStep();
    EXPECT_NEAR(car.GetTransform().Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(car.GetTransform().Position().y, -4.7f, 1e-5f) << "the first step puts it on the bottom";
}

} // namespace
} // namespace wr
