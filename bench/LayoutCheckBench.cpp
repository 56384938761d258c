#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "app/LayoutCheck.h"
#include "content/Content.h"
#include "engine/World.h"
#include "game/track/LayoutChecker.h"
#include "game/track/TubesData.h"

namespace wr {
namespace {

// The game measured once, as the checker and the planner measure it.
struct Measured {
    World world;
    GameMeasure measure;
    Measured() {
        RegisterContent();
        std::string error;
        if (auto m = MeasureGame(error))
            measure = std::move(*m);
    }
    static Measured& Get() {
        static Measured once;
        return once;
    }
};

const TubeData* shipped(int id) {
    for (const TubeData& t : TubesData::Instance->Tubes)
        if (t.id == id)
            return &t;
    return nullptr;
}

// One shipped layout checked at every speed and phase: 1303 has fixed parts only, 1506 turning parts of
// one speed, 1704 of two; the counter is the plan searches it took.
void BM_CheckLayout(benchmark::State& state) {
    Measured& m = Measured::Get();
    const TubeData* layout = shipped(static_cast<int>(state.range(0)));
    if (!layout) {
        state.SkipWithError("no such layout");
        return;
    }
    LayoutChecker checker(m.measure.Tuning, m.measure.Dt, m.measure.Shapes);
    int searches = 0;
    for (auto _ : state) {
        const LayoutVerdict verdict = checker.Check(*layout);
        searches = verdict.Searches;
        benchmark::DoNotOptimize(verdict.Clearance);
    }
    state.counters["searches"] = searches;
}
BENCHMARK(BM_CheckLayout)->Arg(1303)->Arg(1506)->Arg(1704)->Unit(benchmark::kMillisecond);

// One frame's decision of the planner autopilot: a search from the car's state over a segment ahead.
void BM_PlannerChoice(benchmark::State& state) {
    Measured& m = Measured::Get();
    const TubeData* layout = shipped(1506);
    if (!layout) {
        state.SkipWithError("no such layout");
        return;
    }
    SteerPlanner planner(m.measure.Tuning, m.measure.Dt);
    std::vector<PlannedObstacle> ahead;
    for (const ObstacleData& o : layout->Obstacles)
        ahead.push_back({&m.measure.Shapes.at(o.id), o.zPosition,
                         o.rotataionSpeed != 0 ? o.rotationOffset : o.zRotation, o.rotataionSpeed, 0.0f});
    PlanProblem problem;
    problem.Speed = static_cast<float>(state.range(0));
    problem.EndZ = 200;
    problem.Margin = 3;
    problem.ZSlack = problem.Speed * m.measure.Dt;
    problem.Obstacles = ahead;
    for (auto _ : state)
        benchmark::DoNotOptimize(planner.Choose(problem, 3.0f, 0.0f));
}
BENCHMARK(BM_PlannerChoice)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace wr
