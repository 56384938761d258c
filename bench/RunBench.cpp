#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace wr {
namespace {

constexpr double RunSeconds = 300;
// Long enough for every segment of the ring to be recycled at least once and the speed to rise a few
// steps: every buffer has reached its working size.
constexpr double WarmUpSeconds = 60;

// A booted, started and shielded autopilot run of seed 1, the car just released.
bool startRun(Autopilot& pilot, benchmark::State& state) {
    if (pilot.Boot() && pilot.Start())
        return true;
    state.SkipWithError(pilot.Error().c_str());
    return false;
}

AutopilotOptions runOptions() {
    AutopilotOptions options;
    options.Seed = 1;
    options.Protected = true;
    return options;
}

// A headless run of 300 s of driving with the autopilot steering (its look-ahead included), after boot and
// the start sequence (not timed). The car is kept shielded, so obstacles it hits shatter or fly off and the
// run goes the full length. Reports simulated seconds per CPU second, and CPU microseconds per physics step
// (the step's share of the frames with it).
void BM_HeadlessRun(benchmark::State& state) {
    double simulated = 0;
    double steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pilot = std::make_unique<Autopilot>(runOptions());
        if (!startRun(*pilot, state))
            return;
        const int64_t before = pilot->DrivenSteps();
        state.ResumeTiming();
        pilot->Drive(RunSeconds);
        state.PauseTiming();
        const int64_t driven = pilot->DrivenSteps() - before;
        steps += static_cast<double>(driven);
        simulated += static_cast<double>(driven) * Time::FixedDeltaTime();
        pilot.reset(); // the world's teardown is not timed either
        state.ResumeTiming();
    }
    state.counters["sim_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["cpu_us_per_step"] =
        benchmark::Counter(steps / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor under the run: the physics' own part of the game's steps (every collider and body synchronised
// from its transform, Bullet's step and the trigger contacts found, not the game's calls they make) over
// 10 s of the run, 60 s in, beside the whole step (the FixedUpdates, the frames and the autopilot with it)
// over the same 10 s. The physics steps the world the game leaves it at every step: colliders come and go
// with the segments and the obstacles hit, debris leaves when the game takes it away. Both are wall-clock
// times (pin the benchmark to a core); reports them per physics step, their ratio, and the colliders
// taking part on average.
void BM_PhysicsFloor(benchmark::State& state) {
    constexpr double MeasuredSeconds = 10;
    double floorSeconds = 0, wholeSeconds = 0, colliders = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto pilot = std::make_unique<Autopilot>(runOptions());
        if (!startRun(*pilot, state))
            return;
        pilot->Drive(WarmUpSeconds);
        PhysicsWorld& physics = pilot->GetWorld().Physics();
        const double timedBefore = physics.TimedSeconds();
        physics.TimeSteps(true);
        const int64_t before = pilot->DrivenSteps();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int64_t target =
            before + static_cast<int64_t>(std::llround(MeasuredSeconds / Time::FixedDeltaTime()));
        while (pilot->DrivenSteps() < target && pilot->Car()) {
            pilot->Drive(Time::FixedDeltaTime());
            colliders += static_cast<double>(physics.ColliderCount());
        }
        wholeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        physics.TimeSteps(false);
        floorSeconds += physics.TimedSeconds() - timedBefore;
        steps += pilot->DrivenSteps() - before;
        pilot.reset();
        state.ResumeTiming();
    }
    const double perStep = 1.0 / static_cast<double>(std::max<int64_t>(steps, 1));
    state.counters["floor_us_per_step"] = floorSeconds * perStep * 1e6;
    state.counters["whole_us_per_step"] = wholeSeconds * perStep * 1e6;
    state.counters["whole_to_floor"] = floorSeconds > 0 ? wholeSeconds / floorSeconds : 0;
    state.counters["colliders"] = colliders * perStep;
}
BENCHMARK(BM_PhysicsFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// Heap allocations of a steady run (collisions, pickups, power-ups and the HUD running): after the
// warm-up, the rest of the 300 s run frame by frame, each frame's due physics steps and the frame itself
// counted apart.
void BM_SteadyRunAllocations(benchmark::State& state) {
    for (auto _ : state) {
        Autopilot pilot(runOptions());
        if (!startRun(pilot, state))
            return;
        pilot.Drive(WarmUpSeconds);
        World& world = pilot.GetWorld();
        const double step = Time::FixedDeltaTime();
        const int64_t measuredSteps = static_cast<int64_t>((RunSeconds - WarmUpSeconds) / step + 0.5);
        double accumulator = 0;
        int64_t steps = 0, frames = 0;
        uint64_t stepAllocations = 0, frameAllocations = 0, worstStep = 0, worstFrame = 0;
        int64_t allocatingSteps = 0, allocatingFrames = 0;
        while (steps < measuredSteps) {
            pilot.Steer(Autopilot::FrameSeconds);
            accumulator += Autopilot::FrameSeconds;
            while (accumulator >= step - 1e-9) {
                bench::AllocationScope scope;
                world.PhysicsStep();
                const uint64_t n = scope.Count();
                stepAllocations += n;
                worstStep = std::max(worstStep, n);
                allocatingSteps += n > 0 ? 1 : 0;
                accumulator -= step;
                ++steps;
            }
            bench::AllocationScope scope;
            world.Frame(Autopilot::FrameSeconds);
            const uint64_t n = scope.Count();
            frameAllocations += n;
            worstFrame = std::max(worstFrame, n);
            allocatingFrames += n > 0 ? 1 : 0;
            ++frames;
        }
        state.counters["allocs_per_step"] = static_cast<double>(stepAllocations) / static_cast<double>(steps);
        state.counters["allocs_per_frame"] =
            static_cast<double>(frameAllocations) / static_cast<double>(frames);
        state.counters["worst_step"] = static_cast<double>(worstStep);
        state.counters["worst_frame"] = static_cast<double>(worstFrame);
        // Steps and frames that allocated at all: the events that must (a chest pickup saves the profile,
        // and the upload follows 1 s later).
        state.counters["allocating_steps"] = static_cast<double>(allocatingSteps);
        state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
        state.counters["recycles"] = pilot.Report().SegmentsRecycled;
    }
}
BENCHMARK(BM_SteadyRunAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace wr
