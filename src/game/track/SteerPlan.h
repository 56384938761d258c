#pragma once

#include <array>
#include <span>
#include <vector>

#include "game/profile/CarTuning.h"
#include "game/track/ObstacleShape.h"

namespace wr {

// An obstacle as a steering plan sees it: its shape at a z along the plan's axis, its pivot's roll at the
// plan's time 0 and the roll's speed (degrees, degrees per second; 0 for a fixed one), and how much wider
// than its shape it is taken on each side (degrees: what is not known exactly about its roll).
struct PlannedObstacle {
    const ObstacleShape* Shape = nullptr;
    float Z = 0;
    float Roll = 0;
    float RollSpeed = 0;
    float Widen = 0;
};

// One search for steering plans: the car drives from StartZ at a constant Speed, one physics step of dt
// at a time, past the obstacles, to EndZ. Margin widens every obstacle on each side (degrees). The car's
// place in a step is known only to within ZSlack behind the steps' grid (the grid's offset from the
// obstacles' z is not known), so a piece blocks every step from which the car may overlap it.
struct PlanProblem {
    float Speed = 0;
    float StartZ = 0;
    float EndZ = 0;
    float Margin = 0;
    float ZSlack = 0;
    std::span<const PlannedObstacle> Obstacles;
};

// Backward search over the car's steering: for every physics step, the set of (angle, steering) states
// from which some sequence of inputs (-1, 0, +1 a step) passes every later step without touching an
// obstacle, with the car's motion as CarMotion steps it. Angles are kept as exact arcs; the steering
// takes the finite set of values the smoothing reaches from 0.
class SteerPlanner {
public:
    SteerPlanner(const CarTuning& tuning, float dt);

    struct Outcome {
        // Some step blocks every angle (the first such z); no state passes it.
        bool Closed = false;
        float ClosedZ = 0;
        // The angles at StartZ from which the car passes whatever its steering is.
        std::vector<AngleArc> Entry;
        bool EntryComplete() const;
    };
    Outcome Solve(const PlanProblem& problem);

    struct Choice {
        bool Found = false;
        int Input = 0;   // -1, 0 or +1: the steering value for the next step
        float Depth = 0; // radians from the next state to the nearest edge of what passes
    };
    // The input for the next step from the car's state at StartZ: the one whose next state passes and
    // lies deepest inside what passes (no input: Found false).
    Choice Choose(const PlanProblem& problem, float angle, float steer);

    // The steering values the smoothing reaches from 0.
    const std::vector<float>& SteerValues() const { return values; }
    float Dt() const { return dt; }
    const CarTuning& Tuning() const { return tuning; }

private:
    void run(const PlanProblem& problem, int lastStep);
    void freeAt(const PlanProblem& problem, int step, std::vector<AngleArc>& out);
    int indexOf(float steer) const;

    CarTuning tuning;
    float dt = 0;
    std::vector<float> values;
    std::vector<std::array<int, 3>> next; // by value index and input + 1
    int zero = 0;
    // Per steering value: what passes at the current step; scratch lists.
    std::vector<std::vector<AngleArc>> passes, shifted;
    std::vector<AngleArc> free, blocked, scratch;
    bool closed = false;
    float closedZ = 0;
    int steps = 0;
};

// Arcs on the circle 0 .. 2 pi (sorted, disjoint).
namespace Arcs {
// The arcs moved by `by` radians, brought back into 0 .. 2 pi.
void Shift(const std::vector<AngleArc>& in, float by, std::vector<AngleArc>& out);
// The union of three lists of arcs.
void Union(const std::vector<AngleArc>& a, const std::vector<AngleArc>& b, const std::vector<AngleArc>& c,
           std::vector<AngleArc>& out);
// Sorts and joins arcs that touch or overlap (input within 0 .. 2 pi).
void Merge(std::vector<AngleArc>& arcs);
bool Contains(const std::vector<AngleArc>& arcs, float angle);
bool IsFull(const std::vector<AngleArc>& arcs);
float Length(const std::vector<AngleArc>& arcs);
// An angle brought into 0 .. 2 pi.
float Wrap(float angle);
} // namespace Arcs

} // namespace wr
