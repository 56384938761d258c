#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "AllocationCounter.h"
#include "app/Autopilot.h"
#include "engine/World.h"

namespace wr {
namespace {

constexpr double RunSeconds = 300;
// Long enough for every segment of the ring to be recycled at least once and the speed to rise a few
// steps: every buffer has reached its working size.
constexpr double WarmUpSeconds = 60;

// A headless run of 300 s of driving with the autopilot steering, after boot and the start sequence
// (not timed). The car is kept shielded, so obstacles it hits shatter or fly off and the run goes the
// full length. Reports simulated seconds per wall-clock second.
void BM_HeadlessRun(benchmark::State& state) {
    double simulated = 0;
    double wall = 0;
    for (auto _ : state) {
        AutopilotOptions options;
        options.Seed = 1;
        options.Protected = true;
        Autopilot pilot(options);
        if (!pilot.Boot() || !pilot.Start()) {
            state.SkipWithError(pilot.Error().c_str());
            return;
        }
        const int64_t before = pilot.DrivenSteps();
        const auto start = std::chrono::steady_clock::now();
        pilot.Drive(RunSeconds);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += static_cast<double>(pilot.DrivenSteps() - before) * Time::FixedDeltaTime();
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_HeadlessRun)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Heap allocations of a steady run (collisions, pickups, power-ups and the HUD running): after the
// warm-up, the rest of the 300 s run frame by frame, each frame's due physics steps and the frame itself
// counted apart.
void BM_SteadyRunAllocations(benchmark::State& state) {
    for (auto _ : state) {
        AutopilotOptions options;
        options.Seed = 1;
        options.Protected = true;
        Autopilot pilot(options);
        if (!pilot.Boot() || !pilot.Start()) {
            state.SkipWithError(pilot.Error().c_str());
            return;
        }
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
