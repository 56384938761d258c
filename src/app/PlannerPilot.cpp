/*
 * Steers by searching for a new plan at each call. Steer gathers the obstacles within the horizon,
 * describes them relative to the car, and asks the planner for an input at one margin after
 * another until a plan is found.
 */
#include "app/PlannerPilot.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/World.h"
#include "game/car/TubeCarController.h"
#include "game/track/GlobalCounters.h"
#include "game/track/ObstacleController.h"

namespace wr {

// The planner is built from the member measure, since m has already been moved from. This relies
// on measure being declared before planner in the class.
PlannerPilot::PlannerPilot(GameMeasure m, PlannerTuning t)
    : measure(std::move(m)), tuning(std::move(t)), planner(measure.Tuning, measure.Dt) {}

float PlannerPilot::Horizon(float speed) const {
    return std::max(tuning.ShortestHorizon, speed * tuning.HorizonSeconds);
}

// Refills the list with active obstacles that have a measured shape and a pivot. Z is counted from
// the car's position, which is why the plan starts at 0. Obstacles up to Behind units back are
// kept too.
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
        if (z < -tuning.Behind || z > horizon)
            continue;
        PlannedObstacle o;
        o.Shape = &shape->second;
        o.Z = z;
        if (obstacle->zRotationSpeed != 0) {
            // Where the shared clock turns it at the coming steps; the step it reads the clock at may be
            // off by one.
            o.Roll = obstacle->zRotationSpeed * clock + obstacle->zRotationOffset;
            o.RollSpeed = obstacle->zRotationSpeed;
            // One step's turn in degrees: 90 degrees per second at a step of 0.02 s widens it by
            // 1.8.
            o.Widen = std::abs(obstacle->zRotationSpeed) * measure.Dt;
        } else {
            // A still obstacle's roll is read from where its pivot takes the x axis: an axis
            // turned to (0, 1, 0) gives 90 degrees.
            const glm::vec3 x = pivot->GetTransform().Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
            o.Roll = glm::degrees(std::atan2(x.y, x.x));
        }
        ahead.push_back(o);
    }
}

int PlannerPilot::Steer(const TubeCarController& car) {
    const float speed = std::max(car.Speed(), tuning.SlowestSpeed);
    const float horizon = Horizon(speed);
    const float carZ = car.GetTransform().Position().z;
    gatherAhead(carZ, horizon);
    PlanProblem problem;
    problem.Speed = speed;
    problem.StartZ = 0;
    problem.EndZ = horizon;
    // The distance covered in one physics step: speed 50 at 0.02 s gives 1 unit.
    problem.ZSlack = speed * measure.Dt;
    problem.Obstacles = ahead;
    // The first margin with a plan wins, so the list has to run from the widest to the narrowest.
    for (float margin : tuning.Margins) {
        problem.Margin = margin;
        const SteerPlanner::Choice choice = planner.Choose(problem, car.Angle(), car.Steer());
        if (choice.Found)
            return choice.Input;
    }
    ++Unplanned;
    return 0;
}

} // namespace wr
