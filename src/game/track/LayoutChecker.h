#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/profile/CarTuning.h"
#include "game/track/ObstacleShape.h"
#include "game/track/SteerPlan.h"
#include "game/track/TubeData.h"

namespace wr {

// Why a layout has no plan.
enum class LayoutFault {
    None,
    UnknownObstacle, // an obstacle record names no template of the configuration
    OutsideRows,     // an obstacle stands outside z 25 .. 175 of its segment
    Closed,          // at some z, at some speed and phase, every angle around the tube is blocked
    NoPlan,          // from some entry angle no steering passes, at some speed and phase
};
const char* ToString(LayoutFault fault);

// What the checker found for one layout.
struct LayoutVerdict {
    int Id = 0;
    int Level = 0;
    LayoutFault Fault = LayoutFault::None;
    // What failed, in words (empty when the layout passes).
    std::string Reason;
    // The smallest clearance over every speed, phase and entry angle: how many degrees (at the car's
    // radius, on each side of every obstacle piece) the obstacles could grow and a plan still pass.
    // Phases are taken in cells, every turning part widened by how far it turns across its cell: the
    // clearance is the smallest of the cells refined to PhaseTolerance, and every other cell passes
    // with a margin at most AcceptSlack less.
    float Clearance = 0;
    // The speed at which the clearance is smallest, and there the entry angle (degrees around the tube as
    // layouts give zRotation: 0 at the bottom of the unrolled segment) from which it is; NaN when no
    // entry angle is harder than another (the obstacles close their openings before the run-up counts).
    float Speed = 0;
    float HardestEntry = 0;
    // The phase there: the turning parts' roll against the fixed ones (degrees) and the shared clock
    // (seconds), when the layout has them.
    float Phase = 0;
    float Clock = 0;
    // The speed and z of a fault (for NoPlan and Closed), and whether every angle was blocked there.
    float FaultSpeed = 0;
    float FaultZ = 0;
    bool FaultClosed = false;
    // Plans searched.
    int Searches = 0;
    // The entry angles (car angles) that have a plan, when a search failed there.
    std::vector<AngleArc> Entry;
    bool Ok() const { return Fault == LayoutFault::None; }
};

// The layout checker: for every layout, at every speed the car drives at (CarMotion::DrivingSpeeds), from
// every entry angle and steering the previous segment can leave the car at, and with the turning parts
// at every phase of the shared clock and every roll of the segment, there is a steering plan, in whole
// physics steps with the car's own motion, whose car collider touches no obstacle collider.
//
// A segment's turning parts take their roll from the shared clock alone, the fixed ones from the
// segment's random roll; so a layout's obstacles stand in one of a family of configurations: the fixed
// parts at their angles, the turning parts of the first speed at a common phase against them (any, as
// the roll is any) and every other speed at the clock's phase. The search covers that family in cells,
// refined where a plan is tight: a cell passes when a plan passes at its middle with every turning part
// widened by how far it turns across the cell (so a phase between samples cannot hide a hit), and by
// one physics step of its turn for the step the clock may be off.
class LayoutChecker {
public:
    LayoutChecker(const CarTuning& tuning, float dt, std::map<int, ObstacleShape> shapes);

    // Largest clearance looked for (degrees); a layout this clear reports this.
    static constexpr float ClearanceCap = 30.0f;
    // Cells are refined until no turning part moves more than this across one (degrees, each side).
    static constexpr float PhaseTolerance = 4.0f;
    // A cell passes when a plan keeps the smallest clearance found so far less its widening, up to this
    // (degrees): no phase has less than Clearance - AcceptSlack.
    static constexpr float AcceptSlack = 12.0f;
    // Precision of the clearance (degrees).
    static constexpr float ClearanceStep = 0.25f;
    // Where the previous segment's last obstacle may stand (z of this segment's content root), and the
    // z range a layout keeps its obstacles in.
    static constexpr float PreviousLastRow = -25.0f;
    static constexpr float FirstRow = 25.0f;
    static constexpr float LastRow = 175.0f;
    // Turning parts of several speeds are first checked in pieces this far apart along the tube at least
    // (more than a piece reaches past its obstacles and the next one's reach before its own).
    static constexpr float PieceGap = 10.0f;

    LayoutVerdict Check(const TubeData& layout);
    // The speeds checked: CarMotion::DrivingSpeeds unless set.
    const std::vector<float>& Speeds() const { return speeds; }
    void SetSpeeds(std::vector<float> only) { speeds = std::move(only); }
    const std::map<int, ObstacleShape>& Shapes() const { return shapes; }
    // Where a layout's entry lies: the car's centre just past the previous segment's last obstacle.
    float EntryZ() const;

private:
    struct Family;
    struct Cell;
    struct FamilyPart;
    bool passes(const Family& family, float speed, const Cell& cell, float margin, LayoutVerdict* fault);
    // The family of a layout's parts (sorted by z), its entry at startZ; the search over it.
    Family familyOf(const std::vector<FamilyPart>& parts, float startZ) const;
    LayoutVerdict& search(const Family& family, LayoutVerdict& verdict);
    // How far past an obstacle's z the car may still touch it.
    float reach() const;

    CarTuning tuning;
    float dt;
    std::map<int, ObstacleShape> shapes;
    std::vector<float> speeds;
    SteerPlanner planner;
    std::vector<PlannedObstacle> placed;
};

// The catalogue's verdicts, layout by layout on up to `threads` threads (each with a checker of its own).
// `speeds`, when not empty, replaces the driving speeds.
std::vector<LayoutVerdict> CheckLayouts(const std::vector<TubeData>& layouts, const CarTuning& tuning,
                                        float dt, const std::map<int, ObstacleShape>& shapes, int threads,
                                        const std::vector<float>& speeds = {});

} // namespace wr
