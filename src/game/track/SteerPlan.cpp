#include "game/track/SteerPlan.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/track/CarMotion.h"

namespace wr {

namespace {
constexpr float TwoPi = glm::two_pi<float>();
// Steering values closer than this are one state (float sums of the smoothing's steps differ by less).
constexpr float SteerTolerance = 1e-5f;
// Arcs closer than this are joined; an arc shorter than this is dropped.
constexpr float Touch = 1e-6f;
constexpr int Inputs[3] = {-1, 0, 1};
// What passes is kept without arcs narrower than this (a tenth of a degree): the steps of the steering
// cut a thin opening into a comb of slivers that no real car threads, and dropping them only makes the
// search stricter.
constexpr float Sliver = 0.00175f;

void intersect(const std::vector<AngleArc>& a, const std::vector<AngleArc>& b, std::vector<AngleArc>& out) {
    out.clear();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const float from = std::max(a[i].From, b[j].From);
        const float to = std::min(a[i].To, b[j].To);
        if (to > from + Touch)
            out.push_back({from, to});
        if (a[i].To < b[j].To)
            ++i;
        else
            ++j;
    }
}

void complement(const std::vector<AngleArc>& in, std::vector<AngleArc>& out) {
    out.clear();
    float at = 0;
    for (const AngleArc& a : in) {
        if (a.From > at + Touch)
            out.push_back({at, a.From});
        at = std::max(at, a.To);
    }
    if (at < TwoPi - Touch)
        out.push_back({at, TwoPi});
}

// Adds an arc of any length and place, brought into 0 .. 2 pi (unsorted).
void addWrapped(std::vector<AngleArc>& out, float from, float to) {
    if (to - from >= TwoPi) {
        out.push_back({0.0f, TwoPi});
        return;
    }
    const float a = Arcs::Wrap(from);
    const float b = a + (to - from);
    if (b > TwoPi) {
        out.push_back({a, TwoPi});
        out.push_back({0.0f, b - TwoPi});
    } else {
        out.push_back({a, b});
    }
}
} // namespace

namespace Arcs {

float Wrap(float angle) {
    float a = std::fmod(angle, TwoPi);
    if (a < 0)
        a += TwoPi;
    return a >= TwoPi ? 0.0f : a;
}

void Merge(std::vector<AngleArc>& arcs) {
    std::sort(arcs.begin(), arcs.end(), [](const AngleArc& x, const AngleArc& y) { return x.From < y.From; });
    size_t n = 0;
    for (const AngleArc& a : arcs) {
        if (n > 0 && a.From <= arcs[n - 1].To + Touch)
            arcs[n - 1].To = std::max(arcs[n - 1].To, a.To);
        else
            arcs[n++] = a;
    }
    arcs.resize(n);
}

void Shift(const std::vector<AngleArc>& in, float by, std::vector<AngleArc>& out) {
    out.clear();
    if (IsFull(in)) {
        out = in;
        return;
    }
    // The sorted arcs moved round the circle stay sorted but for a rotation: those carried past 2 pi
    // come first, the one carried across 2 pi split between the ends.
    const float turn = Wrap(by);
    size_t first = 0; // the first arc that ends past 2 pi
    while (first < in.size() && in[first].To + turn <= TwoPi)
        ++first;
    for (size_t i = first; i < in.size(); ++i) {
        const float from = in[i].From + turn, to = in[i].To + turn;
        if (from >= TwoPi)
            out.push_back({from - TwoPi, to - TwoPi});
        else
            out.push_back({0.0f, to - TwoPi});
    }
    for (size_t i = 0; i < first; ++i)
        out.push_back({in[i].From + turn, in[i].To + turn});
    if (first < in.size() && in[first].From + turn < TwoPi)
        out.push_back({in[first].From + turn, TwoPi});
    // Arcs that now touch (at 0 or 2 pi) are joined.
    size_t n = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        if (n > 0 && out[i].From <= out[n - 1].To + Touch)
            out[n - 1].To = std::max(out[n - 1].To, out[i].To);
        else
            out[n++] = out[i];
    }
    out.resize(n);
}

void Union(const std::vector<AngleArc>& a, const std::vector<AngleArc>& b, const std::vector<AngleArc>& c,
           std::vector<AngleArc>& out) {
    out.clear();
    size_t i = 0, j = 0, k = 0;
    constexpr float end = 1e9f;
    for (;;) {
        const float fa = i < a.size() ? a[i].From : end;
        const float fb = j < b.size() ? b[j].From : end;
        const float fc = k < c.size() ? c[k].From : end;
        const AngleArc* next;
        if (fa <= fb && fa <= fc) {
            if (fa == end)
                break;
            next = &a[i++];
        } else if (fb <= fc) {
            next = &b[j++];
        } else {
            next = &c[k++];
        }
        if (!out.empty() && next->From <= out.back().To + Touch)
            out.back().To = std::max(out.back().To, next->To);
        else
            out.push_back(*next);
    }
}

bool Contains(const std::vector<AngleArc>& arcs, float angle) {
    const float a = Wrap(angle);
    for (const AngleArc& arc : arcs)
        if (a >= arc.From && a <= arc.To)
            return true;
    return false;
}

bool IsFull(const std::vector<AngleArc>& arcs) {
    return arcs.size() == 1 && arcs[0].From <= Touch && arcs[0].To >= TwoPi - Touch;
}

float Length(const std::vector<AngleArc>& arcs) {
    float sum = 0;
    for (const AngleArc& a : arcs)
        sum += a.To - a.From;
    return sum;
}

} // namespace Arcs

bool SteerPlanner::Outcome::EntryComplete() const {
    return !Closed && Arcs::IsFull(Entry);
}

SteerPlanner::SteerPlanner(const CarTuning& carTuning, float step) : tuning(carTuning), dt(step) {
    values.push_back(0.0f);
    for (size_t i = 0; i < values.size(); ++i) {
        std::array<int, 3> to{};
        for (int u = 0; u < 3; ++u) {
            const float v = CarMotion::NextSteer(values[i], static_cast<float>(Inputs[u]), dt);
            int found = indexOf(v);
            if (found < 0) {
                found = static_cast<int>(values.size());
                values.push_back(v);
            }
            to[size_t(u)] = found;
        }
        next.push_back(to);
    }
    zero = 0;
    passes.resize(values.size());
    shifted.resize(values.size());
}

int SteerPlanner::indexOf(float steer) const {
    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs(values[i] - steer) < SteerTolerance)
            return static_cast<int>(i);
    return -1;
}

void SteerPlanner::freeAt(const PlanProblem& p, int step, std::vector<AngleArc>& out) {
    const float z = p.StartZ + static_cast<float>(step) * p.Speed * dt;
    const float t = static_cast<float>(step) * dt;
    blocked.clear();
    for (const PlannedObstacle& o : p.Obstacles) {
        if (!o.Shape)
            continue;
        const float dz = z - o.Z;
        if (dz < o.Shape->ZFrom - p.ZSlack || dz > o.Shape->ZTo)
            continue;
        const float roll = glm::radians(o.Roll + o.RollSpeed * t);
        const float widen = glm::radians(p.Margin + o.Widen);
        for (const ObstacleShape::Piece& piece : o.Shape->Pieces) {
            if (dz < piece.ZFrom - p.ZSlack || dz > piece.ZTo)
                continue;
            for (const AngleArc& a : piece.Arcs)
                addWrapped(blocked, a.From - roll - widen, a.To - roll + widen);
        }
    }
    Arcs::Merge(blocked);
    complement(blocked, out);
}

void SteerPlanner::run(const PlanProblem& p, int lastStep) {
    const float stepLength = std::max(p.Speed * dt, 1e-3f);
    steps = static_cast<int>(std::ceil((p.EndZ - p.StartZ) / stepLength));
    closed = false;
    for (auto& w : passes)
        w.assign(1, {0.0f, TwoPi});
    std::vector<float> turn(values.size());
    for (size_t s = 0; s < values.size(); ++s)
        turn[s] = CarMotion::AngleStep(tuning, p.Speed, values[s], dt);
    bool allFull = true;
    for (int k = steps - 1; k >= lastStep; --k) {
        // What passes at k: a state from which one input leads to a free state at k + 1 that passes.
        freeAt(p, k + 1, free);
        if (free.empty() && !closed) {
            closed = true;
            closedZ = p.StartZ + static_cast<float>(k + 1) * p.Speed * dt;
        }
        const bool freeFull = Arcs::IsFull(free);
        if (freeFull && allFull)
            continue;
        for (size_t s = 0; s < values.size(); ++s) {
            if (freeFull) {
                scratch = passes[s];
            } else {
                intersect(passes[s], free, scratch);
            }
            Arcs::Shift(scratch, -turn[s], shifted[s]);
        }
        allFull = true;
        for (size_t s = 0; s < values.size(); ++s) {
            std::vector<AngleArc>& out = passes[s];
            Arcs::Union(shifted[size_t(next[s][0])], shifted[size_t(next[s][1])], shifted[size_t(next[s][2])],
                        out);
            std::erase_if(out, [](const AngleArc& a) { return a.To - a.From < Sliver; });
            allFull = allFull && Arcs::IsFull(out);
        }
    }
}

SteerPlanner::Outcome SteerPlanner::Solve(const PlanProblem& p) {
    run(p, 0);
    Outcome outcome;
    outcome.Closed = closed;
    outcome.ClosedZ = closedZ;
    if (closed)
        return outcome;
    outcome.Entry = passes[0];
    for (size_t s = 1; s < passes.size(); ++s) {
        intersect(outcome.Entry, passes[s], scratch);
        outcome.Entry = scratch;
    }
    return outcome;
}

SteerPlanner::Choice SteerPlanner::Choose(const PlanProblem& p, float angle, float steer) {
    // What passes at step 1, then the free part of step 1 itself.
    run(p, 1);
    freeAt(p, 1, free);
    int from = indexOf(steer);
    if (from < 0) {
        // A steering value off the graph (set from outside): the nearest one stands for it.
        from = 0;
        for (size_t i = 1; i < values.size(); ++i)
            if (std::abs(values[i] - steer) < std::abs(values[size_t(from)] - steer))
                from = static_cast<int>(i);
    }
    Choice best;
    // Straight first: of equally deep inputs the car keeps going straight.
    for (int u : {1, 0, 2}) {
        const int to = next[size_t(from)][size_t(u)];
        const float a = Arcs::Wrap(angle + CarMotion::AngleStep(tuning, p.Speed, values[size_t(to)], dt));
        intersect(passes[size_t(to)], free, scratch);
        float depth = -1;
        if (Arcs::IsFull(scratch))
            depth = glm::pi<float>();
        else
            for (const AngleArc& arc : scratch) {
                // An arc that runs over 2 pi continues at 0.
                float lo = arc.From, hi = arc.To;
                if (arc.From <= Touch && !scratch.empty() && scratch.back().To >= TwoPi - Touch)
                    lo = scratch.back().From - TwoPi;
                if (arc.To >= TwoPi - Touch && scratch.front().From <= Touch)
                    hi = TwoPi + scratch.front().To;
                if (a >= arc.From && a <= arc.To)
                    depth = std::max(depth, std::min(a - lo, hi - a));
            }
        if (depth < 0)
            continue;
        if (!best.Found || depth > best.Depth + 1e-4f) {
            best.Found = true;
            best.Input = Inputs[u];
            best.Depth = depth;
        }
    }
    return best;
}

} // namespace wr
