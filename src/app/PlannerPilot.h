#pragma once

#include <vector>

#include "app/AutopilotTuning.h"
#include "app/LayoutCheck.h"
#include "app/Pilot.h"
#include "game/track/SteerPlan.h"

namespace wr {

class TubeCarController;

// Steers the player's car by steering plans, as the layout checker finds them: before every frame, a
// plan search from the car's own state (its angle, steering and speed) over the obstacles ahead as they
// stand in the world, the turning ones where the shared clock will put them. Of the inputs whose next
// state still has a plan it takes the one deepest inside what passes, with the widest margin around the
// obstacles that some plan keeps; so it replans from wherever the car really is at every frame.
class PlannerPilot : public Pilot {
public:
    PlannerPilot(GameMeasure measure, PlannerTuning tuning);

    int Steer(const TubeCarController& car) override;

    // How far ahead it plans, at a speed (units).
    float Horizon(float speed) const;
    // Frames in which no input had a plan (it steered straight).
    int Unplanned = 0;

private:
    void gatherAhead(float carZ, float horizon);

    GameMeasure measure;
    PlannerTuning tuning;
    SteerPlanner planner;
    std::vector<PlannedObstacle> ahead;
};

} // namespace wr
