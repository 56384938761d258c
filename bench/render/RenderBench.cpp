#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/Autopilot.h"
#include "desktop/Desktop.h"
#include "engine/Rendering.h"
#include "game/presentation/QualityManager.h"

namespace {

// Frame times of a run on the autopilot: each iteration is one whole frame (the world's frame with its
// physics steps, the scene, particles, post-processing and UI drawn, the audio voices updated, and the
// GPU finished). 120 frames of warm-up, then 600 timed frames at 1280x720; the counters give the median and
// the 99th percentile in milliseconds. Target: 16.7 ms (60 fps) on two cores, e.g. with LP_NUM_THREADS=2 for
// llvmpipe.
void BM_RenderRun(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("WALLRIDE_AUDIO_LOOPBACK", "1", 0);
    wr::AutopilotOptions options;
    options.Seed = 3;
    wr::Autopilot pilot(options);
    wr::desktop::Desktop desktop;
    wr::desktop::DesktopOptions window;
    window.Width = 1280;
    window.Height = 720;
    std::string error;
    if (!desktop.Open(window, false, error) || !pilot.Boot() || !pilot.Start()) {
        state.SkipWithError((error.empty() ? pilot.Error() : error).c_str());
        return;
    }
    // The level as the settings screen applies it (preset, profile, shaders), at the 60 fps cap the
    // target is for.
    wr::QualityManager::updateQualityLevel(int(state.range(0)));
    wr::QualityManager::SetFPS60(true);
    // One whole frame, as the game runs it and the player waits for it; its time steers the dynamic
    // resolution as the game's frame loop does. Milliseconds.
    auto frame = [&] {
        const auto start = std::chrono::steady_clock::now();
        pilot.Frame();
        desktop.Render();
        desktop.UpdateAudio(wr::Autopilot::FrameSeconds);
        glFinish();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        desktop.GetRenderer().AddFrameTime(seconds);
        return seconds * 1000;
    };
    // Warm up: shaders, meshes, text textures and the first segments are made, and the dynamic resolution
    // settles from the preset's top to what the machine holds, before timing. The warm-up frames are
    // whole frames: unfinished ones would look cheap to the resolution scaler, which would then start
    // its way down in the timed frames.
    for (int i = 0; i < 120; ++i)
        frame();
    std::vector<double> times;
    times.reserve(size_t(state.max_iterations));
    double scaleSum = 0;
    for (auto _ : state) {
        times.push_back(frame());
        scaleSum += desktop.GetRenderer().SceneScale();
    }
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(q * double(times.size())))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = times.back();
    // The mean share of each axis the scene was drawn at (dynamic resolution; 1 = the window's).
    state.counters["scale"] = scaleSum / double(times.size());
    state.counters["draws"] = desktop.GetRenderer().Stats().DrawCalls;
    state.counters["triangles"] = desktop.GetRenderer().Stats().Triangles;
    state.counters["culled"] = desktop.GetRenderer().Stats().Culled;
}
// The argument is the quality level: 0 Low, 1 Medium (the default), 2 High.
BENCHMARK(BM_RenderRun)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
