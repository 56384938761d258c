#pragma once

#include <vector>

#include "engine/data/DataJson.h"

namespace wr {

// How the look-ahead pilot steers (LookAheadPilot). Distances in world units along the tube, speeds in
// units per second. The car's own measures (its distance from the axis, turning rate, length) are read
// from the car it drives.
struct LookAheadTuning {
    // Lanes looked at around the tube (72: one every 5 degrees), and how many lanes on each side of a
    // lane it is as free as (4: 20 degrees, the car's half width of 0.9 units, 13 degrees at its inner
    // edge, the wider reach of a box barrier nearer the axis, and the uncertainty of one lane about where
    // an obstacle ends).
    int Lanes = 0;
    int LaneReach = 0;
    // The rays start this far behind the car's centre, so that an obstacle still alongside the car's body
    // is seen as well.
    float RayStartBehind = 0;
    // The depth of an obstacle's part: from the car's front touching it to its back leaving it, the car
    // drives its own length and this.
    float PartDepth = 0;
    // How far it looks at a speed: RangeBase + speed * RangeSeconds, within ShortestRange .. LongestRange.
    float RangeSeconds = 0;
    float RangeBase = 0;
    float ShortestRange = 0;
    float LongestRange = 0;
    // The least share of the car's full turning rate counted on at low speed.
    float SlowestTurn = 0;
    // Seconds the steering takes to build up, and the room kept in front of an obstacle.
    float SteerLag = 0;
    float Margin = 0;
    // A lane farther round the tube must be clearer by this much per radian to be worth the turn.
    float TurnCost = 0;
    // What a lane clear as far as the car looks is worth beyond its distance.
    float ClearBonus = 0;
    // The target lane is kept unless another is better by this much (no dithering between equals).
    float KeepTarget = 0;
    // Within this share of a lane from the target's centre the car drives straight.
    float StraightWithin = 0;
    // The speed a slower car is steered as if it drove (the times to reach a lane stay finite).
    float SlowestSpeed = 0;
};

// How the planner pilot plans (PlannerPilot). Distances in world units, angles in degrees.
struct PlannerTuning {
    // Obstacles this far behind the car's centre may still touch it.
    float Behind = 0;
    // The plan looks this many seconds ahead, and never less than ShortestHorizon.
    float HorizonSeconds = 0;
    float ShortestHorizon = 0;
    // Margins tried around the obstacles, widest first.
    std::vector<float> Margins;
    // The speed a slower car is planned at.
    float SlowestSpeed = 0;
};

// The data asset "Data/Autopilot": how the autopilot's pilots steer. Every member must be present in the
// file, and each must make sense (counts and distances above zero, ranges in order).
struct AutopilotTuning {
    static constexpr const char* Path = "Data/Autopilot";

    LookAheadTuning LookAhead;
    PlannerTuning Planner;
};

void from_json(const data::Json& j, LookAheadTuning& tuning);
void from_json(const data::Json& j, PlannerTuning& tuning);
void from_json(const data::Json& j, AutopilotTuning& tuning);

} // namespace wr
