/*
 * Drives a single car through fixed physics steps of 0.02 s and compares its speed, threshold,
 * steering and pose with figures worked out by hand. A test first forces the state it needs
 * through the accessors, then advances with Steps and reads the result, so expected values depend
 * on the exact number of steps taken. Steering input is a static value shared with the car, set
 * before the step that should see it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Physics.h"
#include "game/car/CarFixture.h"

namespace wr {
namespace {

using TubeCarMotionTest = test::CarFixture;

TEST_F(TubeCarMotionTest, SpeedClimbsFromRestToTheThresholdNeverBelowOne) {
    Steps(1);
    EXPECT_FLOAT_EQ(car->Speed(), 1.0f) << "0 + 20 x 0.02 is raised to the floor of 1";
    Steps(1);
    EXPECT_NEAR(car->Speed(), 1.4f, 1e-5f);
    // From 1.4 at 0.4 a step, 20 is reached well within these 60 steps. The 62 steps so far are
    // 1.24 s, too short for the threshold to have moved.
    Steps(60);
    EXPECT_FLOAT_EQ(car->Speed(), 20.0f);
    EXPECT_FLOAT_EQ(car->CurrentSpeedThreshold(), 20.0f);
}

TEST_F(TubeCarMotionTest, ThresholdStepsEveryFiveSecondsOfLiveDrivingUpToMaxSpeed) {
    struct Point {
        int step;
        float threshold;
    };
    // Points hold step totals since the start, so only the difference is run: 249, then 1, then
    // 249 more. The threshold gains 1 per 250 steps, giving 20 + 15000 / 250 = 80, where it stays.
    int done = 0;
    for (Point p : {Point{249, 20}, {250, 21}, {499, 21}, {500, 22}, {14999, 79}, {15000, 80}, {20000, 80}}) {
        Steps(p.step - done);
        done = p.step;
        EXPECT_FLOAT_EQ(car->CurrentSpeedThreshold(), p.threshold) << "after " << p.step << " steps";
    }
}

TEST_F(TubeCarMotionTest, TimeSpentDeadDoesNotCountTowardTheNextSpeedStep) {
    Steps(100);
    car->Dead = true;
    Steps(1000);
    car->Dead = false;
    // 100 + 149 makes 249 live steps, one short of the change; had the 1000 dead steps counted,
    // the threshold would already be higher.
    Steps(149);
    EXPECT_FLOAT_EQ(car->CurrentSpeedThreshold(), 20.0f);
    Steps(1);
    EXPECT_FLOAT_EQ(car->CurrentSpeedThreshold(), 21.0f) << "250 live steps";
}

TEST_F(TubeCarMotionTest, NitroClimbsToNinetyThenFallsBackToTheThreshold) {
    A::speed(*car) = 20;
    // The extra half step keeps the timer clear of zero: 0.01 is left after 50 steps, and step 51
    // takes it to -0.01, which ends nitro without hanging on rounding.
    A::nitroTimer(*car) = 1.01f;
    Steps(1);
    EXPECT_NEAR(car->Speed(), 21.8f, 1e-4f) << "90 per second";
    EXPECT_TRUE(car->IsNitro());
    Steps(49);
    EXPECT_FLOAT_EQ(car->Speed(), 90.0f) << "capped at the nitro threshold";
    Steps(1);
    EXPECT_FALSE(car->IsNitro());
    EXPECT_TRUE(car->IsSlowDownAfterNitro());
    EXPECT_NEAR(car->Speed(), 88.2f, 1e-3f) << "falls at 90 per second";
    Steps(37);
    EXPECT_NEAR(car->Speed(), 21.6f, 1e-2f);
    Steps(1);
    EXPECT_NEAR(car->Speed(), 19.8f, 1e-2f) << "no clamp in the step that passes the threshold";
    // Normal acceleration resumes here: 19.8 + 0.4 is 20.2, cut to the threshold of 20.
    Steps(1);
    EXPECT_FLOAT_EQ(car->Speed(), 20.0f) << "then follows the threshold again";
    Steps(100);
    EXPECT_FALSE(car->IsSlowDownAfterNitro());
}

TEST_F(TubeCarMotionTest, AStepThatLeavesNitroAtExactlyZeroIsNotANitroStep) {
    A::speed(*car) = 20;
    A::nitroTimer(*car) = 0.02f; // one step's length
    Steps(1);
    EXPECT_EQ(A::nitroTimer(*car), 0.0f);
    // A nitro step would have given 21.8, so the unchanged speed shows that the timer is tested
    // after it is reduced and must be above zero.
    EXPECT_FLOAT_EQ(car->Speed(), 20.0f);
}

TEST_F(TubeCarMotionTest, DeadCarRollsToAStopIgnoringInputAndTimers) {
    A::speed(*car) = 20;
    A::nitroTimer(*car) = -0.5f;
    A::shieldTimer(*car) = 3;
    InputController::SteeringValue = 1;
    car->Dead = true;
    Steps(1);
    EXPECT_NEAR(car->Speed(), 18.8f, 1e-4f) << "60 per second";
    // 15 steps of 1.2 take 18.8 to 0.8, less than one more step removes, so the next one has to
    // clamp at 0.
    Steps(15);
    EXPECT_NEAR(car->Speed(), 0.8f, 1e-3f);
    Steps(5);
    EXPECT_EQ(car->Speed(), 0.0f) << "never below 0";
    EXPECT_FLOAT_EQ(A::angle(*car), glm::pi<float>()) << "input ignored";
    EXPECT_EQ(A::steerInput(*car), 0.0f);
    EXPECT_EQ(A::nitroTimer(*car), -0.5f);
    EXPECT_EQ(A::shieldTimer(*car), 3.0f);
}

TEST_F(TubeCarMotionTest, SteeringSmoothsFasterWhenTheSignsDifferAndZeroCountsAsPositive) {
    // The value moves 0.1 a step towards an input of the same sign and 0.3 when the signs differ.
    // From 0 with input -1 the first step is therefore -0.3, then -0.4. It stops at 1, and a zero
    // input drops it to 0 in one step.
    struct Case {
        float start;
        float input;
        std::vector<float> after; // steerAcceleration after each step
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f, {0.1f, 0.2f, 0.3f}},
        {0.0f, -1.0f, {-0.3f, -0.4f, -0.5f}},
        {1.0f, -1.0f, {0.7f, 0.4f, 0.1f, -0.2f, -0.3f, -0.4f}},
        {-1.0f, 1.0f, {-0.7f, -0.4f, -0.1f, 0.2f, 0.3f}},
        {0.9f, 1.0f, {1.0f, 1.0f}},
        {0.6f, 0.0f, {0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " with input " + std::to_string(c.input));
        // The car is shared by the cases, so the starting value is overwritten to discard what the
        // previous case left.
        A::steerAcceleration(*car) = c.start;
        InputController::SteeringValue = c.input;
        for (size_t i = 0; i < c.after.size(); ++i) {
            Steps(1);
            EXPECT_NEAR(A::steerAcceleration(*car), c.after[i], 1e-5f) << "step " << i + 1;
        }
    }
}

// The factor is speed / 53.33, at most 1, times 3 radians per second: speed 20 gives 0.375 and
// 0.0225 rad a step, while 53.4 is just past the limit and gives the full 0.06.
TEST_F(TubeCarMotionTest, TurnRateGrowsWithSpeedUpToTwoThirdsOfMaxSpeed) {
    struct Case {
        float speed;
        float perStep; // angle change in one step at full steering
    };
    for (Case c : {Case{20, 0.02f * 0.375f * 3}, {40, 0.02f * 0.75f * 3}, {53.4f, 0.06f}, {80, 0.06f}}) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        A::speed(*car) = c.speed;
        // With the threshold equal to the speed, acceleration is clamped away and the turn is
        // measured at exactly the speed of the case.
        A::threshold(*car) = c.speed;
        A::steerAcceleration(*car) = 1;
        InputController::SteeringValue = 1;
        const float before = A::angle(*car);
        Steps(1);
        EXPECT_NEAR(before - A::angle(*car), c.perStep, 1e-5f) << "a positive input lowers the angle";
    }
}

TEST_F(TubeCarMotionTest, CarStaysOnTheWallFacingAlongTheTubeWithItsWheelsOnTheWall) {
    Steps(1);
    EXPECT_NEAR(Position().x, 0.0f, 1e-5f);
    EXPECT_NEAR(Position().y, -4.7f, 1e-5f) << "angle pi is the bottom";
    // Speed 60 is above the turn rate's limit, so once steering has ramped up the angle falls by
    // 0.06 a step, roughly 2 radians over the loop.
    A::speed(*car) = 60;
    A::threshold(*car) = 60;
    InputController::SteeringValue = 1;
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        const glm::vec3 p = Position();
        const float a = A::angle(*car);
        EXPECT_NEAR(p.x, std::sin(a) * 4.7f, 1e-4f);
        EXPECT_NEAR(p.y, std::cos(a) * 4.7f, 1e-4f);
        const glm::vec3 toAxis = glm::normalize(glm::vec3(-p.x, -p.y, 0.0f));
        EXPECT_NEAR(glm::dot(car->GetTransform().Up(), toAxis), 1.0f, 1e-4f) << "up points at the axis";
        EXPECT_NEAR(glm::dot(car->GetTransform().Forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f);
    }
    EXPECT_GT(Position().x, 1.0f) << "right input from the bottom moves toward +x";
}

TEST_F(TubeCarMotionTest, TheBodyVelocityAloneCarriesTheCarAlongTheTube) {
    float expectedZ = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // The speed read after the step is the one that moved the body during it. Moving the
        // transform as well would double the distance and miss the sum.
        expectedZ += car->Speed() * 0.02f;
        EXPECT_NEAR(car->GetComponent<RigidBody>()->Velocity().z, car->Speed(), 1e-3f);
    }
    EXPECT_NEAR(Position().z, expectedZ, 1e-2f);
    EXPECT_FALSE(car->GetComponent<RigidBody>()->IsKinematic());
}

TEST_F(TubeCarMotionTest, AModelOnlyCarIgnoresInputAndTime) {
    car->modelOnly = true;
    InputController::SteeringValue = 1;
    const glm::vec3 position = Position();
    const glm::quat rotation = car->GetTransform().Rotation();
    GameObject& wheel = *car->wheels[0].Get();
    const glm::quat wheelRotation = wheel.GetTransform().LocalRotation();
    Run(2.0);
    // Exact equality is intended: the pose must not be written at all, not merely end up close.
    EXPECT_EQ(Position(), position);
    EXPECT_EQ(car->GetTransform().Rotation(), rotation);
    EXPECT_EQ(car->Speed(), 0.0f);
    EXPECT_EQ(wheel.GetTransform().LocalRotation(), wheelRotation) << "no animation either";
}

} // namespace
} // namespace wr
