#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "app/Autopilot.h"
#include "app/AutopilotTuning.h"
#include "app/LookAheadPilot.h"
#include "engine/Physics.h"
#include "game/car/TubeCarController.h"
#include "game/profile/RequiredAsset.h"
#include "game/track/CarMotion.h"
#include "support/Layouts.h"

namespace wr {
namespace {

// Lanes between two lanes, the short way round the tube.
int laneDistance(int a, int b, int lanes) {
    const int d = std::abs(a - b) % lanes;
    return std::min(d, lanes - d);
}

// The look-ahead pilot in the real game, in a tube whose layout has no obstacles, at the car's bottom
// lane: with nothing ahead it keeps that lane and drives straight. A block of 3 units across the car's
// lane 40 units ahead covers 18.6 degrees on each side of it at the cars' distance from the axis (the
// car's own lane and 3 on each side); the pilot then steers for the nearest lane that is clear with its
// LaneReach neighbours on each side: 4 + LaneReach lanes round.
TEST(LookAheadPilotTest, KeepsItsLaneTillABlockAheadThenTurnsToTheNearestLaneClearOverItsReach) {
    AutopilotOptions options;
    options.Layouts = {test::Layout({})};
    Autopilot autopilot(options);
    ASSERT_TRUE(autopilot.Boot() && autopilot.Start()) << autopilot.Error();
    autopilot.Drive(3);
    const TubeCarController& car = *autopilot.Car();
    const LookAheadTuning shipped = RequireAsset<AutopilotTuning>(AutopilotTuning::Path)->LookAhead;
    ASSERT_GT(shipped.LaneReach, 0);
    const int carLane = shipped.Lanes / 2; // the bottom of the tube, where the run starts

    for (int reach : {0, shipped.LaneReach}) {
        SCOPED_TRACE(reach);
        LookAheadTuning tuning = shipped;
        tuning.LaneReach = reach;
        LookAheadPilot pilot(tuning);
        EXPECT_EQ(pilot.Steer(car), 0);
        EXPECT_EQ(pilot.TargetLane(), carLane);
    }

    GameObject& block = GameObject::Create("block");
    block.SetLayer(Layers::NameToLayer("Obstacles"));
    block.GetTransform().SetPosition(
        CarMotion::WallPosition(car.Tuning, car.Angle(), car.GetTransform().Position().z + 40.0f));
    block.AddComponent<BoxCollider>(glm::vec3(3.0f, 3.0f, 1.0f)).IsTrigger = true;
    Physics::SyncTransforms();

    for (int reach : {0, shipped.LaneReach}) {
        SCOPED_TRACE(reach);
        LookAheadTuning tuning = shipped;
        tuning.LaneReach = reach;
        LookAheadPilot pilot(tuning);
        const int steer = pilot.Steer(car);
        EXPECT_NE(steer, 0);
        EXPECT_EQ(laneDistance(pilot.TargetLane(), carLane, tuning.Lanes), 4 + reach);
        // A positive steering value turns the car's angle down, toward the lower lanes.
        EXPECT_EQ(steer > 0, pilot.TargetLane() < carLane);
    }
}

} // namespace
} // namespace wr
