/*
 * Turns the state of the running world into a steering input for one frame. Steer has gatherAhead
 * rebuild the list of nearby obstacles in coordinates relative to the car, then asks the planner
 * for an input with ever smaller margins. No plan is carried from one call to the next.
 */
#include "app/PlannerPilot.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/flow/GlobalCounters.h"
#include "game/track/ObstacleController.h"

namespace wr {

namespace {
// Obstacles this far behind the car's centre may still touch it.
constexpr float Behind = 6.0f;
// The plan looks this many seconds ahead, and never less than this far.
constexpr float HorizonSeconds = 2.5f;
// This floor decides below speed 40: at 20 the horizon is 100 rather than 50, while at 60 it is
// 150.
constexpr float ShortestHorizon = 100.0f;
} // namespace

// The planner reads the member, not m, which has been moved from. This relies on measure being
// declared before planner.
PlannerPilot::PlannerPilot(GameMeasure m) : measure(std::move(m)), planner(measure.Tuning, measure.Dt) {}

float PlannerPilot::Horizon(float speed) {
    return std::max(ShortestHorizon, speed * HorizonSeconds);
}

void PlannerPilot::gatherAhead(float carZ, float horizon) {
    ahead.clear();
    const float clock = GlobalCounters::RotationCounter;
    for (const auto& object : World::Current().Objects()) {
        if (!object->ActiveInHierarchy())
            continue;
        const auto* obstacle = object->GetComponent<ObstacleController>();
        if (!obstacle)
            continue;
        const auto shape = measure.Shapes.find(obstacle->id);
        const GameObject* pivot = obstacle->pivot.Get();
        if (shape == measure.Shapes.end() || !pivot)
            continue;
        const float z = object->GetTransform().Position().z - carZ;
        if (z < -Behind || z > horizon)
            continue;
        PlannedObstacle o;
        // Points into measure.Shapes, which must stay unchanged while the list is in use.
        o.Shape = &shape->second;
        o.Z = z;
        if (obstacle->zRotationSpeed != 0) {
            // Where the shared clock turns it at the coming steps; the step it reads the clock at may be
            // off by one.
            o.Roll = obstacle->zRotationSpeed * clock + obstacle->zRotationOffset;
            o.RollSpeed = obstacle->zRotationSpeed;
            o.Widen = std::abs(obstacle->zRotationSpeed) * measure.Dt;
        } else {
            // The angle of the pivot's turned x axis: a quarter turn gives (0, 1, 0) and so 90
            // degrees.
            const glm::vec3 x = pivot->GetTransform().Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
            o.Roll = glm::degrees(std::atan2(x.y, x.x));
        }
        ahead.push_back(o);
    }
}

int PlannerPilot::Steer(const TubeCarController& car) {
    const float speed = std::max(car.Speed(), 1.0f);
    const float horizon = Horizon(speed);
    const float carZ = car.GetTransform().Position().z;
    gatherAhead(carZ, horizon);
    PlanProblem problem;
    problem.Speed = speed;
    problem.StartZ = 0;
    problem.EndZ = horizon;
    problem.ZSlack = speed * measure.Dt;
    problem.Obstacles = ahead;
    // The first margin with a plan wins, so 1.5 is tried only after 6 and 3 have failed.
    for (float margin : Margins) {
        problem.Margin = margin;
        const SteerPlanner::Choice choice = planner.Choose(problem, car.Angle(), car.Steer());
        if (choice.Found)
            return choice.Input;
    }
    ++Unplanned;
    return 0;
}

} // namespace wr
