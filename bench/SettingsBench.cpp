/*
 * Times the settings store on a temporary store of its own: writing a string of a given size, and
 * reading back one integer.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

// One durable write: the profile is saved this way on every change.
void BM_SettingsSetString(benchmark::State& state) {
    wr::Log::SetEcho(false);
    auto store = wr::SettingsStore::OpenTemporary();
    const std::string profile(size_t(state.range(0)), 'p');
    for (auto _ : state)
        store->SetString("ProfileData", profile);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// The sizes are 64 bytes and 16 << 10 = 16384 bytes, which set the fixed cost of a write against
// the cost per byte.
BENCHMARK(BM_SettingsSetString)->Arg(64)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);

void BM_SettingsGetInt(benchmark::State& state) {
    wr::Log::SetEcho(false);
    auto store = wr::SettingsStore::OpenTemporary();
    // Stored before the loop, so each timed read finds its key.
    store->SetInt("CustomQualityLevel", 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(store->GetInt("CustomQualityLevel"));
}
BENCHMARK(BM_SettingsGetInt)->Unit(benchmark::kMicrosecond);

} // namespace
