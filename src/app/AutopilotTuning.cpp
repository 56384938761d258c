/*
 * Reads the autopilot's tuning from JSON and refuses values its pilots could not work with. Each
 * struct has a table that ties JSON names to members, and its from_json first fills the struct
 * through that table, then checks the ranges one by one. The first check that fails throws a
 * DataError naming the member, so later ones are not reported. By then the struct already holds
 * the values read, so a caller that catches the error must not use it.
 */
#include "app/AutopilotTuning.h"

#include <algorithm>

#include "engine/data/Record.h"

namespace wr {

namespace {

// The strings are the names looked up in the JSON, and the checks below repeat them in their
// errors, so a rename has to be made in both places. A member added to the struct but not listed
// here would keep its default of 0.
constexpr auto lookAheadFields =
    data::Fields<LookAheadTuning>("LookAhead", data::Required("Lanes", &LookAheadTuning::Lanes),
                                  data::Required("LaneReach", &LookAheadTuning::LaneReach),
                                  data::Required("RayStartBehind", &LookAheadTuning::RayStartBehind),
                                  data::Required("PartDepth", &LookAheadTuning::PartDepth),
                                  data::Required("RangeSeconds", &LookAheadTuning::RangeSeconds),
                                  data::Required("RangeBase", &LookAheadTuning::RangeBase),
                                  data::Required("ShortestRange", &LookAheadTuning::ShortestRange),
                                  data::Required("LongestRange", &LookAheadTuning::LongestRange),
                                  data::Required("SlowestTurn", &LookAheadTuning::SlowestTurn),
                                  data::Required("SteerLag", &LookAheadTuning::SteerLag),
                                  data::Required("Margin", &LookAheadTuning::Margin),
                                  data::Required("TurnCost", &LookAheadTuning::TurnCost),
                                  data::Required("ClearBonus", &LookAheadTuning::ClearBonus),
                                  data::Required("KeepTarget", &LookAheadTuning::KeepTarget),
                                  data::Required("StraightWithin", &LookAheadTuning::StraightWithin),
                                  data::Required("SlowestSpeed", &LookAheadTuning::SlowestSpeed));

constexpr auto plannerFields =
    data::Fields<PlannerTuning>("Planner", data::Required("Behind", &PlannerTuning::Behind),
                                data::Required("HorizonSeconds", &PlannerTuning::HorizonSeconds),
                                data::Required("ShortestHorizon", &PlannerTuning::ShortestHorizon),
                                data::Required("Margins", &PlannerTuning::Margins),
                                data::Required("SlowestSpeed", &PlannerTuning::SlowestSpeed));

// The two members are structs with from_json overloads of their own, which is where their ranges
// are checked.
constexpr auto autopilotFields =
    data::Fields<AutopilotTuning>("Autopilot", data::Required("LookAhead", &AutopilotTuning::LookAhead),
                                  data::Required("Planner", &AutopilotTuning::Planner));

// A value that is read but cannot steer a car: the error names its member.
void require(bool holds, const char* member, const char* what) {
    if (!holds)
        throw data::DataError(member, what);
}

} // namespace

// The order of the checks matters where one value bounds another: Lanes is checked before
// LaneReach, and ShortestRange before LongestRange, so the error points at the value that is wrong
// by itself first.
void from_json(const data::Json& j, LookAheadTuning& tuning) {
    data::ReadFields(j, tuning, lookAheadFields);
    require(tuning.Lanes > 0, "Lanes", "must be above 0");
    // A lane and its neighbours on both sides span 2 * LaneReach + 1 lanes, which must not wrap
    // round the tube onto themselves. With 72 lanes a reach of 35 spans 71 and passes; 36 gives 72
    // < 72 and is refused.
    require(tuning.LaneReach >= 0 && 2 * tuning.LaneReach < tuning.Lanes, "LaneReach",
            "must be at least 0 and cover less than all the Lanes on its two sides");
    require(tuning.RayStartBehind >= 0, "RayStartBehind", "must not be below 0");
    require(tuning.PartDepth >= 0, "PartDepth", "must not be below 0");
    // 0 is allowed and makes the range the same at every speed.
    require(tuning.RangeSeconds >= 0, "RangeSeconds", "must not be below 0");
    require(tuning.ShortestRange > 0, "ShortestRange", "must be above 0");
    // Equal values are allowed and fix the range at that length. As ShortestRange is above 0, this
    // one is too.
    require(tuning.LongestRange >= tuning.ShortestRange, "LongestRange", "must not be below ShortestRange");
    // A share of the full turning rate: 1 counts on all of it at any speed, while 0 would mean a
    // car that cannot turn.
    require(tuning.SlowestTurn > 0 && tuning.SlowestTurn <= 1, "SlowestTurn", "must lie above 0, at most 1");
    require(tuning.SteerLag >= 0, "SteerLag", "must not be below 0");
    require(tuning.TurnCost >= 0, "TurnCost", "must not be below 0");
    require(tuning.KeepTarget >= 0, "KeepTarget", "must not be below 0");
    // Measured from the lane's centre, 0.5 is the lane's edge: with 72 lanes of 5 degrees it means
    // 2.5 degrees to each side. A larger share would reach into the next lane.
    require(tuning.StraightWithin >= 0 && tuning.StraightWithin <= 0.5f, "StraightWithin",
            "must lie from 0 to 0.5");
    require(tuning.SlowestSpeed > 0, "SlowestSpeed", "must be above 0");
}

void from_json(const data::Json& j, PlannerTuning& tuning) {
    data::ReadFields(j, tuning, plannerFields);
    require(tuning.Behind >= 0, "Behind", "must not be below 0");
    require(tuning.HorizonSeconds > 0, "HorizonSeconds", "must be above 0");
    require(tuning.ShortestHorizon > 0, "ShortestHorizon", "must be above 0");
    // Needs its own check, because both tests on the list below hold for an empty one.
    require(!tuning.Margins.empty(), "Margins", "must hold at least one margin");
    // Sorted with greater, so each margin is at most the one before it: 0.5, 0.2, 0 passes, as do
    // equal neighbours, while 0.2, 0.5 is refused. The planner relies on this order to try the
    // widest first.
    require(
        std::all_of(tuning.Margins.begin(), tuning.Margins.end(), [](float margin) { return margin >= 0; }) &&
            std::is_sorted(tuning.Margins.begin(), tuning.Margins.end(), std::greater<>()),
        "Margins", "must be at least 0 each, widest first");
    require(tuning.SlowestSpeed > 0, "SlowestSpeed", "must be above 0");
}

// Has no range checks of its own, as no rule here ties the look-ahead values to the planner's.
void from_json(const data::Json& j, AutopilotTuning& tuning) {
    data::ReadFields(j, tuning, autopilotFields);
}

} // namespace wr
