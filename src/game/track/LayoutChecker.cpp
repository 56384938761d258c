#include "game/track/LayoutChecker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <thread>

#include <glm/gtc/constants.hpp>

#include "game/track/CarMotion.h"

namespace wr {

namespace {
constexpr float TwoPi = glm::two_pi<float>();
// The shared clock's period is found from the turning speeds in thousandths of a degree per second;
// speeds without a common period within this are taken over this long.
constexpr double LongestPeriod = 3600.0;

std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c, d);
    return buffer;
}

// A car angle (radians, 0 at the top) as a layout's angle (degrees, 0 at the bottom, toward +x).
float layoutDegrees(float carAngle) {
    float degrees = 180.0f - glm::degrees(carAngle);
    degrees = std::fmod(degrees, 360.0f);
    return degrees < 0 ? degrees + 360.0f : degrees;
}

// The middle of the widest arc missing from `entry`.
float widestGap(const std::vector<AngleArc>& entry) {
    if (entry.empty())
        return 0;
    float best = -1, at = 0;
    for (size_t i = 0; i < entry.size(); ++i) {
        const float from = entry[i].To;
        const float to = i + 1 < entry.size() ? entry[i + 1].From : entry[0].From + TwoPi;
        if (to - from > best) {
            best = to - from;
            at = Arcs::Wrap(0.5f * (from + to));
        }
    }
    return at;
}
} // namespace

const char* ToString(LayoutFault fault) {
    switch (fault) {
    case LayoutFault::None:
        return "ok";
    case LayoutFault::UnknownObstacle:
        return "unknown obstacle";
    case LayoutFault::OutsideRows:
        return "outside rows";
    case LayoutFault::Closed:
        return "closed";
    case LayoutFault::NoPlan:
        return "no plan";
    }
    return "?";
}

// A layout's obstacles as a family of configurations (see the class comment).
// One obstacle of a layout as the search takes it.
struct LayoutChecker::FamilyPart {
    const ObstacleShape* Shape = nullptr;
    float Z = 0;
    bool Turning = false;
    float Angle = 0; // roll of a fixed part, phase offset of a turning one
    float Speed = 0;
};

struct LayoutChecker::Family {
    using Part = FamilyPart;
    std::vector<Part> Parts;
    bool PhaseFree = false; // the turning parts' common phase against the fixed ones matters
    bool ClockFree = false; // the clock matters (turning parts of more than one speed)
    float ReferenceSpeed = 0;
    float Period = 0; // of the clock, seconds
    float FastestRelative = 0;
    float StartZ = 0;
    float EndZ = 0;
};

// A cell of the family: a range of the phase and of the clock, as a middle and a half-width.
struct LayoutChecker::Cell {
    float Phase = 0, PhaseHalf = 0;
    float Clock = 0, ClockHalf = 0;
    // The two halves along the phase or the clock.
    std::pair<Cell, Cell> Split(bool phase) const {
        Cell a = *this, b = *this;
        if (phase) {
            a.PhaseHalf = b.PhaseHalf = PhaseHalf * 0.5f;
            a.Phase -= a.PhaseHalf;
            b.Phase += b.PhaseHalf;
        } else {
            a.ClockHalf = b.ClockHalf = ClockHalf * 0.5f;
            a.Clock -= a.ClockHalf;
            b.Clock += b.ClockHalf;
        }
        return {a, b};
    }
};

LayoutChecker::LayoutChecker(const CarTuning& carTuning, float step, std::map<int, ObstacleShape> measured)
    : tuning(carTuning), dt(step), shapes(std::move(measured)), speeds(CarMotion::DrivingSpeeds(carTuning)),
      planner(carTuning, step) {}

float LayoutChecker::EntryZ() const {
    float reach = 0;
    for (const auto& [id, shape] : shapes)
        reach = std::max(reach, shape.ZTo);
    return PreviousLastRow + reach;
}

bool LayoutChecker::passes(const Family& family, float speed, const Cell& cell, float margin,
                           LayoutVerdict* fault) {
    placed.clear();
    for (const Family::Part& part : family.Parts) {
        PlannedObstacle o;
        o.Shape = part.Shape;
        o.Z = part.Z;
        if (part.Turning) {
            const float relative = part.Speed - family.ReferenceSpeed;
            o.Roll = (family.PhaseFree ? cell.Phase : 0.0f) + relative * cell.Clock + part.Angle;
            o.RollSpeed = part.Speed;
            o.Widen = cell.PhaseHalf + std::abs(relative) * cell.ClockHalf + std::abs(part.Speed) * dt;
        } else {
            o.Roll = part.Angle;
        }
        placed.push_back(o);
    }
    PlanProblem problem;
    problem.Speed = speed;
    problem.StartZ = family.StartZ;
    problem.EndZ = family.EndZ;
    problem.Margin = margin;
    problem.ZSlack = speed * dt;
    problem.Obstacles = placed;
    const SteerPlanner::Outcome outcome = planner.Solve(problem);
    if (fault) {
        fault->FaultSpeed = speed;
        fault->Phase = cell.Phase;
        fault->Clock = cell.Clock;
        fault->FaultClosed = outcome.Closed;
        if (outcome.Closed) {
            fault->FaultZ = outcome.ClosedZ;
        } else {
            fault->FaultZ = problem.StartZ;
            fault->HardestEntry = layoutDegrees(widestGap(outcome.Entry));
            fault->Entry = outcome.Entry;
        }
    }
    if (outcome.Closed)
        return false;
    return outcome.EntryComplete();
}

LayoutVerdict LayoutChecker::Check(const TubeData& layout) {
    LayoutVerdict verdict;
    verdict.Id = layout.id;
    verdict.Level = layout.DifficultyLevel;

    std::vector<Family::Part> parts;
    for (const ObstacleData& o : layout.Obstacles) {
        const auto shape = shapes.find(o.id);
        if (shape == shapes.end()) {
            verdict.Fault = LayoutFault::UnknownObstacle;
            verdict.Reason = "obstacle id " + std::to_string(o.id) + " is no template";
            return verdict;
        }
        if (o.zPosition < FirstRow || o.zPosition > LastRow) {
            verdict.Fault = LayoutFault::OutsideRows;
            verdict.Reason = format("obstacle %g at z %g stands outside z 25 .. 175", o.id, o.zPosition);
            return verdict;
        }
        Family::Part part;
        part.Shape = &shape->second;
        part.Z = o.zPosition;
        part.Turning = o.rotataionSpeed != 0;
        part.Angle = part.Turning ? o.rotationOffset : o.zRotation;
        part.Speed = o.rotataionSpeed;
        parts.push_back(part);
    }
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Family::Part& x, const Family::Part& y) { return x.Z < y.Z; });
    const Family whole = familyOf(parts, EntryZ());
    if (!whole.ClockFree)
        return search(whole, verdict);

    // Turning parts of several speeds: first as pieces of rows apart, each with at most one speed, each
    // passed from any state the piece before leaves the car in (a layout that passes so passes whole).
    std::vector<std::vector<Family::Part>> pieces;
    std::vector<float> pieceSpeeds;
    for (const Family::Part& part : parts) {
        const bool apart = pieces.empty() || part.Z - pieces.back().back().Z >= PieceGap;
        const bool newSpeed =
            part.Turning && !pieceSpeeds.empty() &&
            std::find(pieceSpeeds.begin(), pieceSpeeds.end(), part.Speed) == pieceSpeeds.end();
        if (pieces.empty() || (apart && newSpeed)) {
            pieces.emplace_back();
            pieceSpeeds.clear();
        }
        pieces.back().push_back(part);
        if (part.Turning &&
            std::find(pieceSpeeds.begin(), pieceSpeeds.end(), part.Speed) == pieceSpeeds.end())
            pieceSpeeds.push_back(part.Speed);
    }
    if (pieces.size() > 1) {
        LayoutVerdict joined = verdict;
        int searches = 0;
        bool wholeNeeded = false;
        float start = EntryZ();
        for (size_t i = 0; i < pieces.size(); ++i) {
            LayoutVerdict piece = verdict;
            search(familyOf(pieces[i], start), piece);
            searches += piece.Searches;
            if (!piece.Ok()) {
                // The first piece fails as the whole would; a later one may need what the earlier
                // ones leave the car in.
                if (i == 0) {
                    piece.Searches = searches;
                    return piece;
                }
                wholeNeeded = true;
                break;
            }
            if (i > 0)
                piece.HardestEntry = std::nanf("");
            if (i == 0 || piece.Clearance < joined.Clearance)
                joined = piece;
            start = pieces[i].back().Z + reach();
        }
        if (!wholeNeeded) {
            joined.Searches = searches;
            return joined;
        }
        verdict.Searches = searches;
    }
    return search(whole, verdict);
}

float LayoutChecker::reach() const {
    float r = 0;
    for (const auto& [id, shape] : shapes)
        r = std::max(r, shape.ZTo);
    return r;
}

LayoutChecker::Family LayoutChecker::familyOf(const std::vector<Family::Part>& parts, float startZ) const {
    Family family;
    family.Parts = parts;
    family.StartZ = startZ;
    std::vector<float> turningSpeeds;
    for (const Family::Part& part : parts) {
        if (part.Turning) {
            if (turningSpeeds.empty())
                family.ReferenceSpeed = part.Speed;
            if (std::find(turningSpeeds.begin(), turningSpeeds.end(), part.Speed) == turningSpeeds.end())
                turningSpeeds.push_back(part.Speed);
        }
        family.EndZ = std::max(family.EndZ, part.Z + part.Shape->ZTo + 1.0f);
    }
    const bool anyFixed = std::any_of(family.Parts.begin(), family.Parts.end(),
                                      [](const Family::Part& p) { return !p.Turning; });
    family.PhaseFree = anyFixed && !turningSpeeds.empty();
    family.ClockFree = turningSpeeds.size() > 1;
    if (family.ClockFree) {
        long long common = 0;
        for (float s : turningSpeeds) {
            const long long relative = std::llround(std::abs(s - family.ReferenceSpeed) * 1000.0);
            common = std::gcd(common, relative);
            family.FastestRelative = std::max(family.FastestRelative, std::abs(s - family.ReferenceSpeed));
        }
        family.Period = static_cast<float>(std::min(LongestPeriod, 360000.0 / static_cast<double>(common)));
    }
    family.EndZ = std::max(family.EndZ, startZ + 1.0f);
    return family;
}

LayoutVerdict& LayoutChecker::search(const Family& family, LayoutVerdict& verdict) {

    Cell whole;
    if (family.PhaseFree) {
        whole.Phase = 180.0f;
        whole.PhaseHalf = 180.0f;
    }
    if (family.ClockFree) {
        whole.Clock = family.Period * 0.5f;
        whole.ClockHalf = family.Period * 0.5f;
    }
    auto widening = [&](const Cell& c) { return c.PhaseHalf + family.FastestRelative * c.ClockHalf; };

    float best = ClearanceCap;
    float bestSpeed = speeds.empty() ? 0.0f : speeds.back();
    Cell bestCell = whole;
    // The clearance of a cell small enough to stand for its phases: the largest margin that passes.
    auto settle = [&](float speed, const Cell& cell) {
        ++verdict.Searches;
        if (!passes(family, speed, cell, 0.0f, &verdict)) {
            verdict.Fault = LayoutFault::Closed;
            return false;
        }
        // The clearance is mostly a little below the smallest found so far: probe down from there in
        // growing steps, then halve the last step.
        float hi = best, lo = best;
        for (float step = ClearanceStep;; step *= 2) {
            lo = std::max(0.0f, hi - step);
            ++verdict.Searches;
            if (lo == 0 || passes(family, speed, cell, lo, nullptr))
                break;
            hi = lo;
        }
        while (hi - lo > ClearanceStep) {
            const float mid = 0.5f * (lo + hi);
            ++verdict.Searches;
            (passes(family, speed, cell, mid, nullptr) ? lo : hi) = mid;
        }
        if (lo < best) {
            best = lo;
            bestSpeed = speed;
            bestCell = cell;
        }
        return true;
    };
    auto fail = [&]() -> LayoutVerdict& {
        const bool closed = verdict.FaultClosed;
        verdict.Fault = closed ? LayoutFault::Closed : LayoutFault::NoPlan;
        const std::string phase =
            family.PhaseFree || family.ClockFree
                ? format(" (turning parts at phase %.0f deg, clock %.2f s)", verdict.Phase, verdict.Clock)
                : std::string();
        verdict.Reason = closed ? format("every angle is blocked at z %.1f at speed %g", verdict.FaultZ,
                                         verdict.FaultSpeed) +
                                      phase
                                : format("no plan from entry angle %.0f deg at speed %g",
                                         verdict.HardestEntry, verdict.FaultSpeed) +
                                      phase;
        verdict.Clearance = 0;
        verdict.Speed = verdict.FaultSpeed;
        return verdict;
    };

    // A first estimate from the middle of the family at the top speed keeps the refinement shallow.
    if (family.PhaseFree || family.ClockFree) {
        Cell middle = whole;
        middle.PhaseHalf = 0;
        middle.ClockHalf = 0;
        for (float speed : {tuning.maxSpeed, speeds.front()})
            if (!settle(speed, middle))
                return fail();
    }
    std::vector<Cell> open;
    for (float speed : speeds) {
        open.assign(1, whole);
        while (!open.empty()) {
            const Cell cell = open.back();
            open.pop_back();
            ++verdict.Searches;
            // A turning part widened by the cell loses that much of its clearance wherever it stands: a
            // cell passes with up to PhaseTolerance of its widening taken off the margin.
            const float slack = std::min(widening(cell), AcceptSlack);
            if (passes(family, speed, cell, std::max(0.0f, best - slack), nullptr))
                continue;
            const bool phaseOpen = cell.PhaseHalf > PhaseTolerance;
            const bool clockOpen = family.FastestRelative * cell.ClockHalf > PhaseTolerance;
            if (phaseOpen || clockOpen) {
                // Split where it helps: the phase when the cell fails even with the clock's widening
                // taken away, else the clock.
                bool splitPhase = phaseOpen;
                if (phaseOpen && clockOpen) {
                    Cell phaseOnly = cell;
                    phaseOnly.ClockHalf = 0;
                    ++verdict.Searches;
                    splitPhase = !passes(family, speed, phaseOnly, std::max(0.0f, best - slack), nullptr);
                }
                const auto [a, b] = cell.Split(splitPhase);
                open.push_back(a);
                open.push_back(b);
                continue;
            }
            if (!settle(speed, cell))
                return fail();
        }
    }

    verdict.Clearance = best;
    verdict.Speed = bestSpeed;
    verdict.Phase = bestCell.Phase;
    verdict.Clock = bestCell.Clock;
    // The hardest entry: the first angle to lose its plan once the obstacles grow past the clearance.
    LayoutVerdict probe;
    verdict.HardestEntry = std::nanf("");
    for (float over = ClearanceStep; over <= 4 * ClearanceStep; over += ClearanceStep)
        if (!passes(family, bestSpeed, bestCell, best + over, &probe) && !probe.FaultClosed &&
            !probe.Entry.empty()) {
            verdict.HardestEntry = probe.HardestEntry;
            break;
        }
    return verdict;
}

std::vector<LayoutVerdict> CheckLayouts(const std::vector<TubeData>& layouts, const CarTuning& tuning,
                                        float dt, const std::map<int, ObstacleShape>& shapes, int threads,
                                        const std::vector<float>& speeds) {
    const std::vector<float> all = speeds.empty() ? CarMotion::DrivingSpeeds(tuning) : speeds;
    const int count = std::max(threads, 1);
    // A layout with turning parts is checked in a share of its speeds per thread (every count-th speed),
    // so that the slowest layout does not keep the others waiting; the shares' verdicts are joined.
    struct Unit {
        size_t Layout;
        std::vector<float> Speeds;
    };
    std::vector<Unit> units;
    for (size_t i = 0; i < layouts.size(); ++i) {
        const bool turning = std::any_of(layouts[i].Obstacles.begin(), layouts[i].Obstacles.end(),
                                         [](const ObstacleData& o) { return o.rotataionSpeed != 0; });
        const size_t shares = turning ? std::min<size_t>(static_cast<size_t>(count), all.size()) : 1;
        for (size_t share = 0; share < shares; ++share) {
            Unit unit{i, {}};
            for (size_t k = share; k < all.size(); k += shares)
                unit.Speeds.push_back(all[k]);
            units.push_back(std::move(unit));
        }
    }
    std::vector<LayoutVerdict> results(units.size());
    std::atomic<size_t> nextUnit{0};
    auto work = [&]() {
        LayoutChecker checker(tuning, dt, shapes);
        for (size_t i = nextUnit++; i < units.size(); i = nextUnit++) {
            checker.SetSpeeds(units[i].Speeds);
            results[i] = checker.Check(layouts[units[i].Layout]);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(count, static_cast<int>(units.size())); ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();

    // Joined: a fault at the lowest speed that has one, else the smallest clearance; searches summed.
    std::vector<LayoutVerdict> verdicts(layouts.size());
    std::vector<bool> seen(layouts.size(), false);
    std::vector<int> searches(layouts.size(), 0);
    for (size_t i = 0; i < units.size(); ++i) {
        const size_t l = units[i].Layout;
        const LayoutVerdict& v = results[i];
        searches[l] += v.Searches;
        LayoutVerdict& joined = verdicts[l];
        const bool better = !seen[l] || (!v.Ok() && (joined.Ok() || v.FaultSpeed < joined.FaultSpeed)) ||
                            (v.Ok() && joined.Ok() && v.Clearance < joined.Clearance);
        if (better)
            joined = v;
        seen[l] = true;
    }
    for (size_t l = 0; l < layouts.size(); ++l)
        verdicts[l].Searches = searches[l];
    return verdicts;
}

} // namespace wr
